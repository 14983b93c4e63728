#!/usr/bin/env bash
# benchmark.sh [loopback|delayed|all] - what a scan costs: the engine through a real MariaDB
# server against the Python imaplib reference client, a program straight on vmime and the
# protocol's floor, for generated mailboxes of several sizes. Prints a table per link and
# writes JSON next to it. Run as root; not part of the test suite.
#
#   loopback   the test Dovecot on 127.0.0.1 (sizes $BENCH_SIZES, default 100,1000,5000; then
#              the engine alone on $BENCH_LARGE short mails, default 20000, 0 for none: a
#              search matching all of them beside the whole-folder read)
#   delayed    a Dovecot of its own behind a delayed link, per round trip in $BENCH_RTTS
#              (default "10 50" ms; sizes $BENCH_DELAYED_SIZES, default 100,1000)
# $BENCH_RUNS (default 3 on loopback, 1 delayed) runs per figure; results in $BENCH_DIR
# (default /tmp/vandrel-bench).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
mode=${1:-loopback}
export PYTHONDONTWRITEBYTECODE=1
export VANDREL_TEST_DIR=${VANDREL_TEST_DIR:-/tmp/vandrel-test}
work=${BENCH_DIR:-/tmp/vandrel-bench}
build=$root/build-bench
plugins=$work/plugins
client_ns=vbench-client

case "$mode" in loopback|delayed|all) ;; *)
    echo "usage: $0 [loopback|delayed|all]" >&2; exit 2 ;;
esac

"$here/install-deps.sh" >/dev/null
"$here/test-servers.sh" start "$VANDREL_TEST_DIR" >/dev/null
"$here/build.sh" "$build" >/dev/null
mkdir -p "$plugins"
cp "$build/storage/ha_vandrel.so" "$plugins/ha_vandrel.so"

cleanup() {
    "$here/mariadb.sh" stop "$work/loopback/mariadb" || true
    "$here/mariadb.sh" stop "$work/delayed/mariadb" || true
    "$root/bench/delayed_link.sh" down "$work/delayed" || true
}
trap cleanup EXIT

# start_engine DIR MAIL_SERVER [PREFIX...] - a mariadbd with the plugin, the mailbox's
# credentials and the Email table; PREFIX runs it elsewhere (in a network namespace).
start_engine() {
    local dir=$1 server=$2
    shift 2
    "$@" "$here/mariadb.sh" start "$dir" "$plugins" "$VANDREL_TEST_DIR/pki/trust.crt" \
        --plugin-load-add=ha_vandrel --vandrel-mail-server="$server"
    printf '%s\n%s\n' bench bench-password > "$dir/data/credentials.txt"
    chmod 600 "$dir/data/credentials.txt"
    mariadb --no-defaults -uroot --socket="$dir/mysql.sock" -e "
        CREATE DATABASE IF NOT EXISTS mail; USE mail; DROP TABLE IF EXISTS Email;
        CREATE TABLE Email (UID INT UNSIGNED, \`from\` TEXT, \`to\` TEXT, cc TEXT, subject TEXT,
                            body LONGTEXT, messagedate DATETIME) ENGINE=Vandrel CHARSET=utf8mb4 COLLATE=utf8mb4_bin"
}

run() { # label json sizes runs mariadb-dir dovecot-dir host [runner options...]
    local label=$1 json=$2 sizes=$3 runs=$4 engine=$5 dovecot=$6 host=$7
    shift 7
    python3 "$root/bench/run_benchmark.py" --link "$label" --json "$json" --sizes "$sizes" \
        --runs "$runs" --host "$host" --ca-file "$VANDREL_TEST_DIR/pki/ca.crt" \
        --maildir "$dovecot/mail/bench/Maildir" --doveadm-config "$dovecot/dovecot/dovecot.conf" \
        --dovecot-pid-file "$dovecot/dovecot/run/master.pid" \
        --mariadb-pid-file "$engine/server.pid" --mariadb-socket "$engine/mysql.sock" \
        --build-dir "$build/bench" "$@"
}

if [ "$mode" != delayed ]; then
    start_engine "$work/loopback/mariadb" localhost
    run loopback "$work/loopback.json" "${BENCH_SIZES:-100,1000,5000}" "${BENCH_RUNS:-3}" \
        "$work/loopback/mariadb" "$VANDREL_TEST_DIR" localhost --large "${BENCH_LARGE:-20000}"
fi

if [ "$mode" != loopback ]; then
    link=$work/delayed
    first=yes
    for rtt in ${BENCH_RTTS:-10 50}; do
        if [ "$first" = yes ]; then
            "$root/bench/delayed_link.sh" up "$link" "$rtt"
            start_engine "$link/mariadb" 198.18.0.2 ip netns exec "$client_ns"
            first=no
        else
            "$root/bench/delayed_link.sh" delay "$link" "$rtt"
        fi
        run "${rtt} ms RTT" "$work/delayed-${rtt}ms.json" "${BENCH_DELAYED_SIZES:-100,1000}" \
            "${BENCH_RUNS:-1}" "$link/mariadb" "$link" 198.18.0.2 \
            --client-prefix "ip netns exec $client_ns"
    done
fi
