#!/usr/bin/env bash
# cyrus.sh start|stop DIR - a second IMAP server of another make beside the test Dovecot:
# Cyrus IMAP on 127.0.0.6:993 (implicit TLS, the test server certificate), its store, state
# and users under DIR/cyrus. Its imapd comes from the cyrus-imapd package that install-deps.sh
# keeps in the cache, unpacked here: installing it would remove dovecot-imapd. Mailboxes are
# filled over IMAP (APPEND); a protocol log of each user is kept under
# DIR/cyrus/config/log/<user>/.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/process-control.sh"
. "$here/cache-dir.sh"

action=$1
dir=$2
cyrus=$dir/cyrus
address=127.0.0.6
# The SASL realm of a user without one is the server name.
realm=localhost
users="user1 user2 user3 user4"

unpack_imapd() {
    local package
    package=$(ls "$VANDREL_CACHE"/cyrus/cyrus-imapd_*.deb 2>/dev/null | head -n 1 || true)
    if [ -z "$package" ]; then
        echo "no cyrus-imapd package under $VANDREL_CACHE/cyrus: run scripts/install-deps.sh" >&2
        exit 1
    fi
    rm -rf "$cyrus/root"
    mkdir -p "$cyrus"
    dpkg-deb -x "$package" "$cyrus/root"
}

write_config() {
    mkdir -p "$cyrus/config" "$cyrus/spool" "$cyrus/run" "$cyrus/log"
    # Cyrus insists on a key that only its own user may read.
    cp "$dir/pki/server.key" "$cyrus/server.key"
    cat > "$cyrus/imapd.conf" <<CONF
configdirectory: $cyrus/config
partition-default: $cyrus/spool
defaultpartition: default
proc_path: $cyrus/run/proc
mboxname_lockpath: $cyrus/run/lock
lmtpsocket: $cyrus/run/lmtp
idlesocket: $cyrus/run/idle
notifysocket: $cyrus/run/notify
servername: $realm
syslog_prefix: vandrel-cyrus
sasl_pwcheck_method: auxprop
sasl_auxprop_plugin: sasldb
sasl_sasldb_path: $cyrus/sasldb2
sasl_mech_list: PLAIN LOGIN
allowplaintext: yes
autocreate_quota: 0
tls_server_cert: $dir/pki/server.crt
tls_server_key: $cyrus/server.key
CONF
    cat > "$cyrus/cyrus.conf" <<CONF
START {
  recover cmd="/usr/lib/cyrus/bin/ctl_cyrusdb -C $cyrus/imapd.conf -r"
}
SERVICES {
  imaps cmd="$cyrus/root/usr/lib/cyrus/bin/imapd -s -C $cyrus/imapd.conf" listen="$address:993" prefork=0 maxchild=200
}
EVENTS {
}
CONF
}

write_users() {
    local user
    rm -f "$cyrus/sasldb2"
    for user in $users; do
        printf '%s' "pass${user#user}" | saslpasswd2 -p -c -f "$cyrus/sasldb2" -u "$realm" "$user"
        mkdir -p "$cyrus/config/log/$user"
    done
}

master_pid() { cat "$cyrus/run/master.pid" 2>/dev/null || true; }

case "$action" in
    start)
        pid=$(master_pid)
        if [ -n "$pid" ] && ! process_gone "$pid"; then exit 0; fi
        unpack_imapd
        write_config
        write_users
        chown -R cyrus:mail "$cyrus"
        chmod 600 "$cyrus/server.key"
        /usr/lib/cyrus/bin/master -C "$cyrus/imapd.conf" -M "$cyrus/cyrus.conf" \
            -p "$cyrus/run/master.pid" -L "$cyrus/log/master.log" -d </dev/null
        wait_for_port 993 "$address"
        ;;
    stop)
        pid=$(master_pid)
        [ -n "$pid" ] && stop_pid "$pid"
        rm -f "$cyrus/run/master.pid"
        ;;
    *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
