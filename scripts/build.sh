#!/usr/bin/env bash
# build.sh [BUILD_DIR] - configures and builds the mail library, the plugin and the tests.
# The plugin is compiled against the installed server's own headers; when VANDREL_TEST_DIR
# holds a test PKI, its CA is compiled into the root bundle of this (test) build.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
shift || true

headers=$("$here/server-headers.sh")
extra_root=
if [ -n "${VANDREL_TEST_DIR:-}" ] && [ -f "$VANDREL_TEST_DIR/pki/ca.crt" ]; then
    extra_root=$VANDREL_TEST_DIR/pki/ca.crt
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANDREL_SERVER_HEADERS="$headers" -DVANDREL_EXTRA_ROOT="$extra_root" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
