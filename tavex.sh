#!/usr/bin/env bash
# Tavex set-up, build, run and test.
#   ./tavex.sh run            install what is missing, build, start TavexManager
#   ./tavex.sh test           install what is missing, build, run every test
#   ./tavex.sh test --asan    the same in the sanitizer build (ASan + UBSan, leaks)
#   ./tavex.sh test --tsan    the tests labelled "tsan" in the thread sanitizer build
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$top"

usage() {
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

# The processors this process may run on (a CPU set or affinity limits them).
jobs=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 4)

install_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$top/tools/debian-packages.txt"
    [[ ${#missing[@]} -eq 0 ]] && return 0

    local sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "tavex: these packages are missing and sudo is not available: ${missing[*]}" >&2
            echo "tavex: install them as root (apt-get install ${missing[*]}) and run again." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "tavex: installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_and_build <build dir> <build type> [targets...]
configure_and_build() {
    local dir=$1 type=$2
    shift 2
    if [[ ! -f "$dir/build.ninja" ]]; then
        cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type"
    fi
    if [[ $# -gt 0 ]]; then
        cmake --build "$dir" -j "$jobs" --target "$@"
    else
        cmake --build "$dir" -j "$jobs"
    fi
}

# example_project <machine store>: its HKLM\Software\Plindorex\Tavex\1.0\
# Tavex Manager value ExampleProjectPath, or nothing.
example_project() {
    [[ -f "$1" ]] || return 0
    python3 - "$1" <<'PY' 2>/dev/null || true
import json, sys
node = json.load(open(sys.argv[1]))["roots"].get("HKEY_LOCAL_MACHINE", {})
for part in ["Software", "Plindorex", "Tavex", "1.0", "Tavex Manager"]:
    node = next((k for k in node.get("keys", []) if k.get("name", "").lower() == part.lower()), None)
    if node is None:
        sys.exit(0)
for value in node.get("values", []):
    if value.get("name", "").lower() == "exampleprojectpath" and "text" in value:
        print(value["text"])
PY
}

cmd=${1:-}
[[ -n "$cmd" ]] || usage
shift

case "$cmd" in
test)
    dir=build type=RelWithDebInfo suite=plain
    targets=()
    selection=()
    case "${1:-}" in
    "") ;;
    --asan)
        dir=build-asan type=Asan suite=ASan+UBSan
        # Leaks fail the suite; the suppressions name only leaks of the
        # libraries under us, each with its reason.
        # The sanitizer's own tracking of dynamic TLS does not follow this
        # C library's layout: with it on, the leak check at exit crashes in
        # processes that loaded a plug-in library. Leaks are still found.
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$top/tools/lsan-suppressions.txt:print_suppressions=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
        ;;
    --tsan)
        dir=build-tsan type=Tsan suite=TSan
        targets=(tsan_tests)
        selection=(-L tsan)
        # Qt and the other system libraries are not built with the sanitizer
        # and lock with futexes it cannot see; accesses made inside them
        # (their thread pools, image scaling, wait conditions) are not judged.
        # Every access our own code makes still is.
        export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1 ignore_noninstrumented_modules=1 suppressions=$top/tools/tsan-suppressions.txt}
        ;;
    *) usage ;;
    esac
    install_packages
    started=$SECONDS
    configure_and_build "$dir" "$type" "${targets[@]}"
    built=$SECONDS
    status=0
    # A test that fails is run once more: the suites run in parallel on a
    # loaded machine, and a timing-sensitive test may lose a race with the
    # load once. A test that fails twice fails the suite; one that passed
    # only on its second run is named below, so it is seen and looked into.
    log="$dir/Testing/tavex-last-run.log"
    mkdir -p "$dir/Testing"
    # A test without its own limit that hangs fails after 15 minutes
    # instead of holding the suite for ctest's 25 (and again on its rerun).
    ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error --repeat until-pass:2 --timeout 900 \
        "${selection[@]}" 2>&1 | tee "$log" || status=$?
    retried=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*\(Failed\|Timeout\|Exception\).*/\1/p' "$log" | sort -u)
    if [[ -n "$retried" ]]; then
        echo "tavex: $suite suite: failed on a first run (listed as failed below if a second run failed too):"
        echo "$retried" | sed 's/^/tavex:   /'
    fi
    echo "tavex: $suite suite: build $((built - started)) s, tests $((SECONDS - built)) s"
    exit "$status"
    ;;
run)
    install_packages
    # The program with what it loads, packs and starts (its plug-ins, the
    # package stub, TavexPlay); the tests are built by 'test'.
    configure_and_build build RelWithDebInfo TavexManager
    # The example project: generated recordings imported into a project in
    # build/example, recorded in the program's machine store; made once.
    if ! cmake --build build -j "$jobs" --target example_project; then
        echo "tavex: the example project could not be made; TavexManager starts without it." >&2
    fi
    program=build/shell/TavexManager
    if [[ ! -x "$program" ]]; then
        echo "tavex: TavexManager is not built yet: the program does not exist in this version." >&2
        echo "tavex: './tavex.sh test' builds and tests the libraries that do." >&2
        exit 1
    fi
    # Without arguments the example project opens when the machine store
    # beside the program names one (ExampleProjectPath); else an empty frame.
    if [[ $# -eq 0 ]]; then
        example=$(example_project "${TAVEX_MACHINE_REGISTRY:-build/shell/tavex-machine.json}")
        if [[ -n "$example" && -f "$example" ]]; then
            set -- "$example"
        fi
    fi
    exec "$program" "$@"
    ;;
*)
    usage
    ;;
esac
