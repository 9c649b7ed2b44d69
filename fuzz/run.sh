#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each, in parallel, for SECONDS (default
# 60), starting from its committed corpus. New inputs go to a scratch folder beside the
# build; crash inputs land in build/fuzz/findings/<reader>/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
velmora_install_packages

seconds="${1:-60}"
build=build/fuzz
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# The libraries get coverage instrumentation; only the targets link the fuzzer's main.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_SANITIZE=ON \
    -DCMAKE_C_FLAGS="-O1 -fsanitize=fuzzer-no-link" \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link" >/dev/null

readers=()
for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" .cpp)"
    readers+=("${name%_fuzz}")
done
cmake --build "$build" -j "$(velmora_jobs)" --target "${readers[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen VELMORA_NO_DESKTOP_INTEGRATION=1
export VELMORA_CONFIG_HOME="$PWD/$build/config"

pids=()
for reader in "${readers[@]}"; do
    scratch="$build/corpus/$reader"
    findings="$build/findings/$reader"
    mkdir -p "$scratch" "$findings"
    "$build/fuzz/${reader}_fuzz" "$scratch" "fuzz/corpus/$reader" \
        -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
        -artifact_prefix="$findings/" -print_final_stats=1 \
        >"$build/$reader.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!readers[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${readers[$i]}: no finding"
    else
        echo "${readers[$i]}: FINDING, see $build/${readers[$i]}.log"
        failed=1
    fi
done
exit "$failed"
