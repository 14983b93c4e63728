#!/usr/bin/env bash
# test-servers.sh start|stop|running [DIR] - the mail servers every integration test talks to:
# the test PKI, Dovecot, Postfix and Cyrus IMAP on loopback, all files under DIR
# (default $VANDREL_TEST_DIR or /tmp/vandrel-test). Run as root.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
action=${1:-}
dir=${2:-${VANDREL_TEST_DIR:-/tmp/vandrel-test}}

case "$action" in
    start)
        mkdir -p "$dir"
        "$here/make-test-pki.sh" "$dir/pki"
        "$here/dovecot.sh" start "$dir"
        "$here/postfix.sh" start "$dir"
        "$here/cyrus.sh" start "$dir"
        echo "test servers up under $dir (export VANDREL_TEST_DIR=$dir)"
        ;;
    stop)
        "$here/cyrus.sh" stop "$dir"
        "$here/postfix.sh" stop "$dir"
        "$here/dovecot.sh" stop "$dir"
        ;;
    running)
        pid=$(cat "$dir/dovecot/run/master.pid" 2>/dev/null || true)
        [ -n "$pid" ] && [ -e "/proc/$pid" ]
        ;;
    *) echo "usage: $0 start|stop|running [DIR]" >&2; exit 2 ;;
esac
