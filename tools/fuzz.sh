#!/usr/bin/env bash
# Fuzz targets of the Fuzz build (clang, ASan + UBSan, libFuzzer) in build-fuzz/.
#   tools/fuzz.sh TARGET [SECONDS [RUNS]]
#                                    builds TARGET and runs it (default 60 s),
#                                    stopping after RUNS executions if sooner
#   tools/fuzz.sh --all [SECONDS]    builds every target and runs each for
#                                    SECONDS (default 10), in parallel
#   tools/fuzz.sh --list             the targets
# Each run starts from the target's seeds in the tree (fuzz/corpus/TARGET)
# and keeps what it grows in build-fuzz/corpus/TARGET; a crash, leak, hang
# (over 2 s for one input) or sanitizer report fails the run and leaves the
# input in build-fuzz/artifacts/. One line per target gives its executions.
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
dir=build-fuzz
# As many jobs as the processors this process may run on (a CPU set is kept).
jobs=$(nproc 2>/dev/null || echo 4)

configure() {
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
            -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null || exit 1
    fi
}

# cpu_ms PROGRAM INPUT LOG: the user and system milliseconds of one run of
# the input alone (with no wall-clock limit that load could trip); fails
# when the run does.
cpu_ms() {
    local program=$1 input=$2 log=$3 times
    times=$({
        TIMEFORMAT='%3U %3S'
        time ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:allocator_may_return_null=1} \
            LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0} \
            "$program" -timeout=600 -rss_limit_mb=2048 "$input" >"$log" 2>&1
    } 2>&1) || return 1
    awk '{ printf "%d\n", ($1 + $2) * 1000 }' <<<"$times"
}

# run_one NAME PROGRAM CORPUS SECONDS [RUNS]: one line "NAME: N executions, clean|FAILED".
run_one() {
    local name=$1 program=$2 seeds=$3 seconds=$4 runs_limit=${5:-}
    local limit=()
    [[ -n $runs_limit ]] && limit=(-runs="$runs_limit")
    local work="$dir/corpus/$name" log="$dir/logs/$name.log"
    mkdir -p "$work" "$dir/artifacts" "$dir/logs"
    [[ -d "$seeds" ]] && cp -n "$seeds"/* "$work"/ 2>/dev/null
    local begun=$SECONDS
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0:allocator_may_return_null=1} \
    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
        "$program" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -print_final_stats=1 "${limit[@]}" \
        -artifact_prefix="$dir/artifacts/$name-" "$work" >"$log" 2>&1
    local status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    # libFuzzer's limit is wall-clock time: on a loaded machine a quick
    # input can pass it. A timeout fails only when its input, run again
    # alone, takes over the limit in processor time (which load does not
    # stretch; the program's start, timed on an empty input, left out).
    local slow
    slow=$(sed -n "s/.*Test unit written to \(.*-timeout-.*\)/\1/p" "$log" | tail -1)
    if [[ $status -ne 0 && -n $slow && -f $slow ]] && grep -q "SUMMARY: libFuzzer: timeout" "$log"; then
        local empty="$dir/logs/$name.empty" took start
        : >"$empty"
        if took=$(cpu_ms "$program" "$slow" "$log.again") && start=$(cpu_ms "$program" "$empty" /dev/null) &&
            ((took - start < 2000)); then
            echo "fuzz: $name: $((took - start)) ms of processor time alone for the input that timed out at $runs executions (under load); stopped there"
            mv "$slow" "$slow.under-load"
            status=0
        else
            echo "fuzz: $name: the input that timed out takes $((${took:-0} - ${start:-0})) ms of processor time alone"
        fi
        rm -f "$empty"
    fi
    if [[ $status -eq 0 ]]; then
        echo "fuzz: $name: ${runs:-0} executions in $((SECONDS - begun)) s, clean"
    else
        echo "fuzz: $name: ${runs:-?} executions, FAILED (log $log)"
        grep -E "^==[0-9]+==ERROR|SUMMARY|^artifact_prefix|Test unit written" "$log" | head -5 | sed 's/^/fuzz:   /'
    fi
    return $status
}

targets() {
    [[ -f "$dir/fuzzers.txt" ]] && grep -v '^$' "$dir/fuzzers.txt"
}

case "${1:-}" in
--list)
    configure
    targets | cut -d' ' -f1
    ;;
--all)
    seconds=${2:-10}
    configure
    cmake --build "$dir" -j "$jobs" --target fuzz_targets || exit 1
    mkdir -p "$dir/logs"
    rm -f "$dir"/logs/*.status
    while read -r name program corpus; do
        (run_one "$name" "$program" "$corpus" "$seconds"; echo $? >"$dir/logs/$name.status") &
        # No more runs at once than cores.
        while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n; done
    done < <(targets)
    wait
    failed=0
    for status in "$dir"/logs/*.status; do
        [[ "$(cat "$status")" == 0 ]] || failed=1
    done
    exit $failed
    ;;
""|-*)
    sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
*)
    name=$1 seconds=${2:-60} runs_limit=${3:-}
    configure
    cmake --build "$dir" -j "$jobs" --target "$name" || exit 1
    line=$(targets | awk -v n="$name" '$1 == n')
    [[ -n "$line" ]] || { echo "fuzz: no target $name" >&2; exit 2; }
    read -r _ program corpus <<<"$line"
    run_one "$name" "$program" "$corpus" "$seconds" "$runs_limit"
    ;;
esac
