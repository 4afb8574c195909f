# The README's commands. Every target installs what it needs first (scripts/setup).
SHELL := /bin/bash
JOBS ?= $(shell nproc)

.PHONY: all setup native native-asan win32 fuzz-build test test-native test-asan test-win32 test-fuzz \
        demo bench fuzz soak screenshot dist format clean

all: native

setup:
	@bash scripts/setup

native native-asan win32: setup
	@cmake --preset $@ >/dev/null
	@cmake --build --preset $@ -j $(JOBS)

fuzz-build: setup
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

test-native: native
	ctest --preset native -j $(JOBS)

test-asan: native-asan
	ctest --preset native-asan -j $(JOBS)

test-win32: win32
	ctest --preset win32 -j $(JOBS)

test-fuzz: fuzz-build
	@bash scripts/fuzz-run short

# Every build and every test layer: each runs even when an earlier one failed;
# one summary line per layer, then "N passed, N failed" (layers) on the last line.
test: setup
	@JOBS=$(JOBS) bash scripts/test-all

fuzz: fuzz-build
	@bash scripts/fuzz-run long

# The plug-in under Wine (win32) and the companion that says where each reply came from (native).
demo: win32 native
	@bash scripts/demo

bench: native win32
	@bash scripts/bench

# The random walk of the real DLL against its model, on fresh start numbers, for
# SOAK_MINUTES minutes; prints the steps and walks run (make test runs three
# fixed walks).
SOAK_MINUTES ?= 10
soak: win32
	@PARLEY_SOAK_MINUTES=$(SOAK_MINUTES) bash scripts/wine-run build/win32/tests/plugin/plugin_tests.exe \
	    --gtest_filter=RandomWalkTest.Soak

# The preference page as the host shows it, with the sample settings: docs/prefs-page.png.
screenshot: win32
	@bash scripts/screenshot

# What a user installs: dist/parleymatic.zip. Builds the two programs it ships
# (the plug-in DLL and parley.exe), not the tests and benchmarks.
dist: setup
	@cmake --preset win32 >/dev/null
	@cmake --build --preset win32 -j $(JOBS) --target parleymatic parley
	@bash scripts/dist

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format-16 -i

clean:
	rm -rf build dist
