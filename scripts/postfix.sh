#!/usr/bin/env bash
# postfix.sh start|stop DIR - a Postfix of our own on loopback: 25 plain, 587 STARTTLS and
# AUTH required, 465 implicit TLS and AUTH; SASL and delivery through the test Dovecot.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/process-control.sh"

action=$1
dir=$2
etc=$dir/postfix/etc

write_config() {
    mkdir -p "$etc" "$dir/postfix/spool" "$dir/postfix/data" "$dir/postfix/log"
    chown postfix "$dir/postfix/data"
    cat > "$etc/main.cf" <<CONF
compatibility_level = 3.6
queue_directory = $dir/postfix/spool
data_directory  = $dir/postfix/data
maillog_file    = $dir/postfix/log/postfix.log
maillog_file_prefixes = /var, /dev/stdout, $dir
myhostname = localhost
mydomain = localdomain
myorigin = localhost
mydestination = localhost
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
mynetworks = 127.0.0.0/8
relayhost =
alias_maps =
alias_database =
biff = no
local_transport = lmtp:unix:$dir/dovecot/run/lmtp-postfix
local_recipient_maps =
smtpd_tls_cert_file = $dir/pki/server.crt
smtpd_tls_key_file  = $dir/pki/server.key
smtpd_tls_security_level = may
smtpd_tls_loglevel = 1
smtpd_sasl_type = dovecot
smtpd_sasl_path = $dir/dovecot/run/auth-postfix
smtpd_sasl_auth_enable = no
smtpd_relay_restrictions = permit_mynetworks, permit_sasl_authenticated, reject_unauth_destination
# Dovecot's LMTP cannot take SMTPUTF8 mail, and the client asks for it whenever offered.
smtputf8_enable = no
CONF
    cat > "$etc/master.cf" <<'CONF'
127.0.0.1:25  inet n  -       n       -       -       smtpd
127.0.0.1:587 inet n  -       n       -       -       smtpd
  -o syslog_name=postfix/submission
  -o smtpd_tls_security_level=encrypt
  -o smtpd_tls_auth_only=yes
  -o smtpd_sasl_auth_enable=yes
  -o smtpd_client_restrictions=permit_sasl_authenticated,reject
  -o smtpd_relay_restrictions=permit_sasl_authenticated,reject
127.0.0.1:465 inet n  -       n       -       -       smtpd
  -o syslog_name=postfix/submissions
  -o smtpd_tls_wrappermode=yes
  -o smtpd_sasl_auth_enable=yes
  -o smtpd_client_restrictions=permit_sasl_authenticated,reject
  -o smtpd_relay_restrictions=permit_sasl_authenticated,reject
pickup    unix  n       -       n       60      1       pickup
cleanup   unix  n       -       n       -       0       cleanup
qmgr      unix  n       -       n       300     1       qmgr
tlsmgr    unix  -       -       n       1000?   1       tlsmgr
rewrite   unix  -       -       n       -       -       trivial-rewrite
bounce    unix  -       -       n       -       0       bounce
defer     unix  -       -       n       -       0       bounce
trace     unix  -       -       n       -       0       bounce
verify    unix  -       -       n       -       1       verify
flush     unix  n       -       n       1000?   0       flush
proxymap  unix  -       -       n       -       -       proxymap
smtp      unix  -       -       n       -       -       smtp
relay     unix  -       -       n       -       -       smtp
showq     unix  n       -       n       -       -       showq
error     unix  -       -       n       -       -       error
retry     unix  -       -       n       -       -       error
discard   unix  -       -       n       -       -       discard
lmtp      unix  -       -       n       -       -       lmtp
anvil     unix  -       -       n       -       1       anvil
scache    unix  -       -       n       -       1       scache
postlog   unix-dgram n  -       n       -       1       postlogd
CONF
}

master_pid() { head -n 1 "$dir/postfix/spool/pid/master.pid" 2>/dev/null | tr -d ' ' || true; }

case "$action" in
    start)
        pid=$(master_pid)
        if [ -n "$pid" ] && ! process_gone "$pid"; then exit 0; fi
        write_config
        if ! postfix -c "$etc" start >/dev/null 2>&1; then
            echo "postfix did not start; its log:" >&2
            tail -n 20 "$dir/postfix/log/postfix.log" >&2 || true
            exit 1
        fi
        for port in 25 587 465; do wait_for_port "$port"; done
        ;;
    stop)
        pid=$(master_pid)
        [ -n "$pid" ] && stop_pid "$pid"
        ;;
    *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
