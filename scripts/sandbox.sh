#!/usr/bin/env bash
# sandbox.sh [stop] - sets everything up and leaves a running sandbox: Dovecot with a sample
# mailbox, MariaDB with the plugin, the Email table and the credentials in place; then shows
# a few queries through the engine. Run as root.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
export VANDREL_TEST_DIR=${VANDREL_TEST_DIR:-/tmp/vandrel-test}
mariadb_dir=$VANDREL_TEST_DIR/sandbox-mariadb
plugins=$VANDREL_TEST_DIR/sandbox-plugins
socket=$mariadb_dir/mysql.sock
user=sandbox

if [ "${1:-}" = stop ]; then
    "$here/mariadb.sh" stop "$mariadb_dir"
    "$here/test-servers.sh" stop "$VANDREL_TEST_DIR"
    exit 0
fi

. "$here/namespaces.sh"
# Before anything is installed: the sandbox's mariadbd runs in a mount namespace (mariadb.sh).
require_namespace "The sandbox (a mount namespace)" unshare --mount --propagation private true
"$here/install-deps.sh"
"$here/test-servers.sh" start "$VANDREL_TEST_DIR"
"$here/build.sh" "$root/build" >/dev/null

# The running server keeps its own copy of the plugin, so later builds never touch it.
mkdir -p "$plugins"
cp "$root/build/storage/ha_vandrel.so" "$plugins/ha_vandrel.so.new"
mv "$plugins/ha_vandrel.so.new" "$plugins/ha_vandrel.so"
"$here/mariadb.sh" stop "$mariadb_dir"
"$here/mariadb.sh" start "$mariadb_dir" "$plugins" "$VANDREL_TEST_DIR/pki/trust.crt" \
    --plugin-load-add=ha_vandrel --vandrel-mail-server=localhost

conf=$VANDREL_TEST_DIR/dovecot/dovecot.conf
doveadm -c "$conf" expunge -u "$user" mailbox INBOX all
for message in "$here"/sandbox-mail/*.eml; do
    sed 's/$/\r/' "$message" | doveadm -c "$conf" save -u "$user"
done

printf '%s\n%s\n' "$user" "$user-password" > "$mariadb_dir/data/credentials.txt"
chmod 600 "$mariadb_dir/data/credentials.txt"

sql() { mariadb --no-defaults -uroot --socket="$socket" --table "$@"; }
sql -e "CREATE DATABASE IF NOT EXISTS mail"
sql mail -e "DROP TABLE IF EXISTS Email;
CREATE TABLE Email (UID INT UNSIGNED, \`from\` TEXT, \`to\` TEXT, cc TEXT, subject TEXT,
                    body LONGTEXT, messagedate DATETIME) ENGINE=Vandrel CHARSET=utf8mb4 COLLATE=utf8mb4_bin"

show() {
    echo
    echo "mail> $1"
    sql mail -e "$1"
}
show "SELECT ENGINE, SUPPORT, COMMENT FROM information_schema.ENGINES WHERE ENGINE = 'Vandrel'"
show "SELECT UID, \`from\`, subject, messagedate FROM Email"
show "SELECT UID, \`from\`, \`to\`, cc, subject FROM Email WHERE subject = 'Quarterly report'"
show "SELECT UID, subject, messagedate FROM Email WHERE messagedate BETWEEN '2015-04-01' AND '2015-04-30'"
show "SELECT UID, subject, body FROM Email WHERE UID = 2"

cat <<MSG

The sandbox is running. Connect with:
    mariadb --no-defaults -uroot --socket=$socket mail
Stop it with:
    $here/sandbox.sh stop
MSG
