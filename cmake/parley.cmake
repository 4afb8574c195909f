# Project-wide compile settings and the one helper that adds a test program.

if(MSVC)
    message(FATAL_ERROR "Build with the presets: native, native-asan, win32")
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(PARLEY_SANITIZE)
    # -O1: the sanitizers' own advice; their checks stay whole, and the tests that
    # scan real logs run several times faster than at the debug build's -O0.
    add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
if(WIN32)
    # One file per program: no mingw runtime DLL beside it.
    add_link_options(-static -static-libgcc -static-libstdc++)
    # Every x86 PC: nothing beyond SSE2.
    add_compile_options(-march=i686 -msse2 -mfpmath=sse)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

# GoogleTest: Debian's package natively, built from Debian's source for win32.
if(WIN32)
    if(NOT TARGET gtest_main)
        set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    endif()
    set(PARLEY_GTEST gtest gmock gtest_main)
elseif(NOT PARLEY_FUZZ)
    find_package(GTest REQUIRED)
    set(PARLEY_GTEST GTest::gtest GTest::gmock GTest::gtest_main)
endif()

# parley_test(NAME SOURCES... LIBS ... [SHARDS N] [COST C]): one test program, packaged
# for ctest so that each test can be seen, timed and run in parallel.
#  - Natively each test case is a ctest entry of its own ("NAME/Suite.Case"),
#    listed by running the program with --gtest_list_tests after each build.
#  - Under the win32 preset a process start under Wine costs seconds, so the
#    program is run as N ctest entries ("NAME/shard-I-of-N"), each running
#    every Nth test case (GoogleTest's sharding: case k runs in shard k mod N).
#    Together they run every case once, and a failing case fails its shard.
#    COST makes ctest start the longest programs first on a fresh build.
function(parley_test name)
    cmake_parse_arguments(T "" "SHARDS;COST" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${PARLEY_GTEST})
    target_compile_definitions(${name} PRIVATE
        PARLEY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        PARLEY_DEFAULT_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    if(NOT WIN32)
        include(GoogleTest)
        gtest_discover_tests(${name} TEST_PREFIX "${name}/" DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 1800)
        return()
    endif()
    if(NOT T_SHARDS)
        set(T_SHARDS 1)
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
        set(test ${name}/shard-${index}-of-${T_SHARDS})
        add_test(NAME ${test} COMMAND ${name})
        # Under Wine on an emulated i386 the real-log differential tests take minutes.
        set_tests_properties(${test} PROPERTIES TIMEOUT 1800
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}")
        if(T_COST)
            set_tests_properties(${test} PROPERTIES COST ${T_COST})
        endif()
    endforeach()
endfunction()
