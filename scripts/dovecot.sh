#!/usr/bin/env bash
# dovecot.sh start|stop DIR - a Dovecot of our own on loopback (IMAP 143/993, POP3 110/995,
# LMTP for Postfix), with test users, Maildir mailboxes under DIR/mail and a rawlog of every
# IMAP session under DIR/rawlog/<user>.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/process-control.sh"

action=$1
dir=$2
conf=$dir/dovecot/dovecot.conf
users="user1 user2 user3 user4 user5 user6 user7 user8 user9 user10 user11 user12 user13 user14 user15 user16 user17 user18 user19 user20 user21 user22 user23 user24 sandbox bench"
# The fetch passes' own tests read this mailbox without a database server.
users="$users fetch"

write_users() {
    mkdir -p "$dir/dovecot"
    local user number
    : > "$dir/dovecot/passwd"
    for user in $users; do
        number=${user#user}
        local password
        case "$user" in
            user*) password="pass$number" ;;
            *) password="$user-password" ;;
        esac
        echo "$user:{PLAIN}$password:8:8::$dir/mail/$user::" >> "$dir/dovecot/passwd"
        mkdir -p "$dir/mail/$user" "$dir/rawlog/$user"
    done
    echo "umlaut:{PLAIN}pässwörd:8:8::$dir/mail/umlaut::" >> "$dir/dovecot/passwd"
    mkdir -p "$dir/mail/umlaut" "$dir/rawlog/umlaut"
    chown -R 8:8 "$dir/mail" "$dir/rawlog"
}

# A listener address per certificate the verifier must judge (see make-test-pki.sh).
local_certificate() { # address certificate-name
    printf 'local %s {\n  ssl_cert = <%s/pki/%s.crt\n  ssl_key = <%s/pki/%s.key\n}\n' "$1" "$dir" "$2" "$dir" "$2"
}

write_config() {
    mkdir -p "$dir/dovecot/run" "$dir/dovecot/state" "$dir/dovecot/log"
    cat > "$conf" <<CONF
base_dir  = $dir/dovecot/run
state_dir = $dir/dovecot/state
log_path  = $dir/dovecot/log/dovecot.log
protocols = imap pop3 lmtp
listen = 127.0.0.1, 127.0.0.2, 127.0.0.3, 127.0.0.4, 127.0.0.5
ssl = yes
ssl_cert = <$dir/pki/server.crt
ssl_key  = <$dir/pki/server.key
ssl_dh   = </usr/share/dovecot/dh.pem
auth_mechanisms = plain login cram-md5 scram-sha-1 scram-sha-256
auth_username_format = %Ln
auth_failure_delay = 0
passdb {
  driver = passwd-file
  args = scheme=PLAIN $dir/dovecot/passwd
}
userdb {
  driver = passwd-file
  args = $dir/dovecot/passwd
}
first_valid_uid = 8
mail_location = maildir:~/Maildir
namespace inbox {
  inbox = yes
  separator = /
  mailbox Drafts {
    auto = create
    special_use = \Drafts
  }
  mailbox Sent {
    auto = create
    special_use = \Sent
  }
  mailbox Trash {
    auto = create
    special_use = \Trash
  }
}
protocol imap {
  rawlog_dir = $dir/rawlog/%u
  # Every scan holds two connections and a search one more; the tests run many clients of
  # one user from one address at once.
  mail_max_userip_connections = 200
}
service imap-login {
  inet_listener imap {
    port = 143
  }
  inet_listener imaps {
    port = 993
    ssl = yes
  }
}
service pop3-login {
  inet_listener pop3 {
    port = 110
  }
  inet_listener pop3s {
    port = 995
    ssl = yes
  }
}
service lmtp {
  unix_listener lmtp-postfix {
    mode = 0660
    user = postfix
    group = postfix
  }
}
service auth {
  unix_listener auth-postfix {
    mode = 0660
    user = postfix
    group = postfix
  }
}
$(local_certificate 127.0.0.2 expired)
$(local_certificate 127.0.0.3 untrusted)
$(local_certificate 127.0.0.4 wrong-host)
$(local_certificate 127.0.0.5 forged)
CONF
}

master_pid() { cat "$dir/dovecot/run/master.pid" 2>/dev/null || true; }

case "$action" in
    start)
        pid=$(master_pid)
        if [ -n "$pid" ] && ! process_gone "$pid"; then exit 0; fi
        write_users
        write_config
        # Dovecot keeps the descriptors it starts with: a caller that waits for the end of its
        # output (a test runner) must not hand it its own.
        if ! dovecot -c "$conf" </dev/null >"$dir/dovecot/log/start.log" 2>&1; then
            cat "$dir/dovecot/log/start.log" >&2
            exit 1
        fi
        for port in 143 993 110 995; do wait_for_port "$port"; done
        # Without the penalty socket the auth process skips the growing delay after a failed
        # login, which would otherwise slow every later test of a wrong password.
        rm -f "$dir/dovecot/run/anvil-auth-penalty"
        ;;
    stop)
        pid=$(master_pid)
        [ -n "$pid" ] && stop_pid "$pid"
        rm -f "$dir/dovecot/run/master.pid"
        ;;
    *) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
