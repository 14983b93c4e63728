#!/usr/bin/env bash
# stress.sh [SECONDS] [tsan|asan] - runs the stress program of the mail library and the fetch
# layer (tests/reliability/stress) for SECONDS (default 600) under ThreadSanitizer (default) or
# AddressSanitizer with UndefinedBehaviorSanitizer, each in a build directory of its own.
# Uses the test servers of VANDREL_TEST_DIR when they run; otherwise starts its own inside a
# network namespace of its own. Exits non-zero when the program or the sanitizer reports a fault.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
seconds=${1:-600}
sanitizer=${2:-tsan}

case $sanitizer in
tsan) option=-DVANDREL_SANITIZE_THREAD=ON ;;
asan) option=-DVANDREL_SANITIZE=ON ;;
*) echo "usage: $0 [SECONDS] [tsan|asan]" >&2; exit 2 ;;
esac

if [ -z "${VANDREL_TEST_DIR:-}" ] || [ ! -f "$VANDREL_TEST_DIR/pki/ca.crt" ]; then
    if [ "${VANDREL_STRESS_ISOLATED:-}" != 1 ]; then
        export VANDREL_STRESS_ISOLATED=1
        exec unshare --net -- "$0" "$seconds" "$sanitizer"
    fi
    ip link set lo up
    VANDREL_TEST_DIR=$(mktemp -d /tmp/vandrel-stress-XXXXXX)
    export VANDREL_TEST_DIR
    chmod 755 "$VANDREL_TEST_DIR"
    trap '"$here/test-servers.sh" stop "$VANDREL_TEST_DIR"; rm -rf "$VANDREL_TEST_DIR"' EXIT
    "$here/test-servers.sh" start "$VANDREL_TEST_DIR" >/dev/null
fi

build=$root/build-stress-$sanitizer
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$option" \
    -DVANDREL_SERVER_HEADERS= -DVANDREL_EXTRA_ROOT="$VANDREL_TEST_DIR/pki/ca.crt" >/dev/null
cmake --build "$build" --target mail_stress -j"$(nproc)"

echo "stress under $sanitizer for $seconds s"
TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1" \
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$root/tests/sanitizer/vmime-leaks.supp \
    "$build/tests/reliability/stress/mail_stress" "$seconds"
