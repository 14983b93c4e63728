#!/usr/bin/env bash
# run-tests.sh - the whole test suite on this machine: installs what it needs, then starts the
# test mail servers, builds and runs every test inside a network namespace of its own, so the
# test ports never meet servers of the machine (or a running sandbox). Run as root. Exits
# non-zero when a test fails.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
. "$here/namespaces.sh"

if [ "${1:-}" != --isolated ]; then
    require_namespace "The test suite (a network namespace)" unshare --net true
    "$here/install-deps.sh"
    # Everything that downloads happens here: the namespace below has no network.
    "$here/server-headers.sh" >/dev/null
    exec unshare --net -- "$0" --isolated
fi

ip link set lo up
VANDREL_TEST_DIR=$(mktemp -d /tmp/vandrel-tests-XXXXXX)
export VANDREL_TEST_DIR
# The servers run their mail and queue processes as their own users, who must reach the tree.
chmod 755 "$VANDREL_TEST_DIR"
trap '"$here/test-servers.sh" stop "$VANDREL_TEST_DIR"; rm -rf "$VANDREL_TEST_DIR"' EXIT
"$here/test-servers.sh" start "$VANDREL_TEST_DIR"

"$here/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"

# The mail library and the engine's host-neutral half once more, under AddressSanitizer and
# UndefinedBehaviorSanitizer, against the same servers (the plugin itself runs inside mariadbd).
sanitized=$root/build-sanitize
cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANDREL_SANITIZE=ON \
    -DVANDREL_SERVER_HEADERS= -DVANDREL_EXTRA_ROOT="$VANDREL_TEST_DIR/pki/ca.crt" >/dev/null
cmake --build "$sanitized" -j"$(nproc)"
# Deep stacks, so that a leak inside vmime's recursive IMAP parser still shows where it began.
ASAN_OPTIONS=malloc_context_size=256 LSAN_OPTIONS=suppressions=$root/tests/sanitizer/vmime-leaks.supp \
    ctest --test-dir "$sanitized" --output-on-failure -j"$(nproc)"

# Many threads through the mail library and the fetch layer at once, briefly, under
# ThreadSanitizer; scripts/stress.sh runs it longer on demand.
"$here/stress.sh" 60 tsan
