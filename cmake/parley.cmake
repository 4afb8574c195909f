# Project-wide compile settings and the one helper that adds a test program.

if(MSVC)
    message(FATAL_ERROR "Build with the presets: native, native-asan, win32")
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(PARLEY_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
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

# parley_test(NAME SOURCES... LIBS ...): one test program, run by ctest as one test
# (one Wine start per program under the win32 preset).
function(parley_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${PARLEY_GTEST})
    target_compile_definitions(${name} PRIVATE
        PARLEY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        PARLEY_DEFAULT_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${name})
    # Under Wine on an emulated i386 the real-log differential tests take minutes.
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
endfunction()
