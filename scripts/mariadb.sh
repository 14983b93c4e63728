#!/usr/bin/env bash
# mariadb.sh start DIR PLUGIN_DIR TRUST_FILE [mariadbd options...] | stop DIR
#
# A throwaway mariadbd with its datadir, socket and log under DIR, loading plugins from
# PLUGIN_DIR. It runs in a mount namespace of its own in which the system CA bundle is
# TRUST_FILE, so that libcurl inside the server trusts a test CA while the machine does not.
# The server's working directory is DIR/data, where the engine reads credentials.txt.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/process-control.sh"

action=$1
dir=$2

server_pid() { cat "$dir/server.pid" 2>/dev/null || true; }

start() {
    local plugin_dir=$1 trust=$2
    shift 2
    local pid
    pid=$(server_pid)
    if [ -n "$pid" ] && ! process_gone "$pid"; then return 0; fi
    # A temporary directory of its own: servers of other runs share /tmp, and a temporary
    # table file removed there by another run's clean-up fails the installation.
    mkdir -p "$dir/tmp"
    if [ ! -d "$dir/data/mysql" ]; then
        if ! mariadb-install-db --no-defaults --datadir="$dir/data" --user=root --skip-test-db \
            --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1; then
            echo "mariadb-install-db failed; its log:" >&2
            tail -n 30 "$dir/install.log" >&2
            return 1
        fi
    fi
    # The bind mount exists only inside the new namespace and ends with the server.
    unshare --mount --propagation private sh -c \
        'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"' "$trust" \
        mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/mysql.sock" \
        --pid-file="$dir/mariadbd.pid" --log-error="$dir/error.log" --tmpdir="$dir/tmp" \
        --plugin-dir="$plugin_dir" --skip-networking --user=root \
        --innodb-buffer-pool-size=16M "$@" </dev/null >/dev/null 2>&1 &
    echo $! > "$dir/server.pid"
    local tries=300
    until mariadb-admin --no-defaults -uroot --socket="$dir/mysql.sock" ping >/dev/null 2>&1; do
        tries=$((tries - 1))
        if [ "$tries" -eq 0 ] || process_gone "$(server_pid)"; then
            echo "mariadbd did not start; its log:" >&2
            tail -n 30 "$dir/error.log" >&2 || true
            return 1
        fi
        sleep 0.1
    done
}

case "$action" in
    start) shift 2; start "$@" ;;
    stop)
        pid=$(server_pid)
        [ -n "$pid" ] && stop_pid "$pid"
        rm -f "$dir/server.pid"
        ;;
    *) echo "usage: $0 start DIR PLUGIN_DIR TRUST_FILE [options...] | stop DIR" >&2; exit 2 ;;
esac
