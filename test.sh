#!/usr/bin/env bash
# Installs what is missing, builds every test with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
velmora_install_packages

# Let compiler-cache entries serve any checkout of the tree, wherever it lies.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# The fuzz build uses clang, which refuses some vector code GCC takes: keep it compiling.
scripts/clang_target_check.py build/test "$(velmora_jobs)"
cmake --build build/test -j "$(velmora_jobs)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build/test
ctest --output-on-failure -j "$(velmora_jobs)"
