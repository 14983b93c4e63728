#!/usr/bin/env bash
# fuzz.sh [SECONDS] [BUILD_DIR] - builds the libFuzzer targets of fuzz/ with clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for SECONDS (default 60) on a
# working corpus seeded from fuzz/corpus/<target>. Prints the executions of each target. An
# input that makes a target fail is left in BUILD_DIR/crashes/<target>/; copy it to
# fuzz/regressions/<target>/ and the normal suite (reliability_fuzz_replay_test) keeps it.
# Exits non-zero when a target failed. Not part of CI's verdict; needs no mail server.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-60}
build=${2:-$root/build-fuzz}

targets=$(sed -n 's/^VANDREL_FUZZ_TARGET(\([a-z_]*\))$/\1/p' "$root/tests/reliability/fuzzing/fuzz_targets.inc")

# Coverage for the fuzzer in every library the targets reach, sanitizers everywhere.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANDREL_SANITIZE=ON -DVANDREL_FUZZ=ON \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" >/dev/null
cmake --build "$build" --target vandrel_fuzz_programs -j"$(nproc)" >/dev/null

# More seeds for the parser: the messages the other tests read.
extra_seeds() {
    case "$1" in
        email_parser|mime_nesting)
            echo "$root/tests/wrapper/imap/messages" "$root/scripts/sandbox-mail" ;;
    esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
printf '%-18s %12s %8s  %s\n' target executions seconds result
for target in $targets; do
    corpus=$build/corpus/$target
    crashes=$build/crashes/$target
    mkdir -p "$corpus" "$crashes"
    log=$build/fuzz-$target.log
    # shellcheck disable=SC2046
    if "$build/tests/reliability/fuzzing/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$crashes/" -timeout=25 -rss_limit_mb=4096 \
        "$corpus" "$root/fuzz/corpus/$target" $(extra_seeds "$target") >"$log" 2>&1; then
        result=ok
    else
        result="FAILED (see $log, input in $crashes/)"
        failed=1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    printf '%-18s %12s %8s  %s\n' "$target" "${executions:-?}" "$seconds" "$result"
done
exit $failed
