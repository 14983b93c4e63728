#!/usr/bin/env bash
# run-tests.sh - the whole test suite on this machine: installs what it needs, starts the
# test mail servers, builds, and runs every test. Run as root. Exits non-zero when a test fails.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
export VANDREL_TEST_DIR=${VANDREL_TEST_DIR:-/tmp/vandrel-test}

"$here/install-deps.sh"
# Servers that were already up (a sandbox) stay up; those started here stop at the end.
if ! "$here/test-servers.sh" running "$VANDREL_TEST_DIR"; then
    "$here/test-servers.sh" start "$VANDREL_TEST_DIR"
    trap '"$here/test-servers.sh" stop "$VANDREL_TEST_DIR"' EXIT
fi

"$here/build.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
