#!/usr/bin/env bash
# delayed_link.sh up DIR RTT_MS | down DIR
#
# A link with added delay for the benchmark, all on this machine: two network namespaces,
# "vbench-client" (198.18.0.1) and "vbench-server" (198.18.0.2, from the range set aside for
# benchmarks), each with one tap device plugged into a vde_switch of its own; a wirefilter
# between the two switches delays every frame by half the round trip in each direction.
# The server namespace runs a Dovecot of its own (IMAPS on 198.18.0.2:993, user "bench",
# Maildir under DIR/mail/bench) with a certificate from the test CA for that address.
# Nothing leaves the two namespaces: they have no other interface and no default route.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../scripts/process-control.sh"

action=$1
dir=$2
test_dir=${VANDREL_TEST_DIR:-/tmp/vandrel-test}
client_ns=vbench-client
server_ns=vbench-server
client_address=198.18.0.1
server_address=198.18.0.2

stop_pid_file() {
    local file=$1
    [ -f "$file" ] && stop_pid "$(cat "$file")"
    rm -f "$file"
}

# A tap device in the namespace, up, with the address, plugged into a switch of its own.
namespace_with_switch() { # namespace address switch-name
    ip netns add "$1"
    ip -n "$1" link set lo up
    ip -n "$1" tuntap add dev vbtap0 mode tap
    ip -n "$1" address add "$2/24" dev vbtap0
    ip -n "$1" link set vbtap0 up
    ip netns exec "$1" vde_switch --tap vbtap0 --sock "$dir/$3.ctl" --daemon \
        --pidfile "$dir/$3.pid" </dev/null >/dev/null 2>&1
}

start_wire() { # rtt-ms
    local one_way
    one_way=$(awk -v rtt="$1" 'BEGIN { printf "%g", rtt / 2 }')
    wirefilter --vde-plug "$dir/switch-client.ctl:$dir/switch-server.ctl" --delay "$one_way" \
        --daemon --pidfile "$dir/wire.pid" </dev/null >/dev/null 2>&1
}

server_certificate() {
    [ -f "$dir/pki/server.crt" ] && return 0
    mkdir -p "$dir/pki"
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
        "extendedKeyUsage=serverAuth" "subjectAltName=IP:$server_address" > "$dir/pki/server.ext"
    openssl req -newkey rsa:2048 -nodes -keyout "$dir/pki/server.key" -out "$dir/pki/server.csr" \
        -subj "/O=test/CN=$server_address" >/dev/null 2>&1
    # A serial of its own: the shared test CA's serial file stays untouched.
    openssl x509 -req -in "$dir/pki/server.csr" -CA "$test_dir/pki/ca.crt" \
        -CAkey "$test_dir/pki/ca.key" -set_serial "0x$(openssl rand -hex 8)" -days 30 \
        -extfile "$dir/pki/server.ext" -out "$dir/pki/server.crt" >/dev/null 2>&1
    chmod 640 "$dir/pki/server.key"
}

write_dovecot_config() {
    mkdir -p "$dir/dovecot/run" "$dir/dovecot/state" "$dir/dovecot/log" "$dir/mail/bench"
    chown 8:8 "$dir/mail/bench"
    echo "bench:{PLAIN}bench-password:8:8::$dir/mail/bench::" > "$dir/dovecot/passwd"
    cat > "$dir/dovecot/dovecot.conf" <<CONF
base_dir  = $dir/dovecot/run
state_dir = $dir/dovecot/state
log_path  = $dir/dovecot/log/dovecot.log
protocols = imap
listen = $server_address
ssl = required
ssl_cert = <$dir/pki/server.crt
ssl_key  = <$dir/pki/server.key
ssl_dh   = </usr/share/dovecot/dh.pem
auth_mechanisms = plain login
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
}
service imap-login {
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = 993
    ssl = yes
  }
}
CONF
}

down() {
    local pid
    pid=$(cat "$dir/dovecot/run/master.pid" 2>/dev/null || true)
    [ -n "$pid" ] && stop_pid "$pid"
    rm -f "$dir/dovecot/run/master.pid"
    stop_pid_file "$dir/wire.pid"
    stop_pid_file "$dir/switch-client.pid"
    stop_pid_file "$dir/switch-server.pid"
    ip netns del "$client_ns" 2>/dev/null || true
    ip netns del "$server_ns" 2>/dev/null || true
}

up() {
    local rtt=$1
    command -v vde_switch >/dev/null && command -v wirefilter >/dev/null ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends vde2 >/dev/null
    down
    mkdir -p "$dir"
    namespace_with_switch "$client_ns" "$client_address" switch-client
    namespace_with_switch "$server_ns" "$server_address" switch-server
    start_wire "$rtt"
    server_certificate
    write_dovecot_config
    ip netns exec "$server_ns" dovecot -c "$dir/dovecot/dovecot.conf"
    ip netns exec "$client_ns" bash -c ". '$here/../scripts/process-control.sh' &&
        wait_for_port 993 $server_address"
    rm -f "$dir/dovecot/run/anvil-auth-penalty"
}

# Only the wirefilter changes between two delays; the namespaces and Dovecot stay.
set_delay() {
    stop_pid_file "$dir/wire.pid"
    start_wire "$1"
}

case "$action" in
    up) up "$3" ;;
    delay) set_delay "$3" ;;
    down) down ;;
    *) echo "usage: $0 up DIR RTT_MS | delay DIR RTT_MS | down DIR" >&2; exit 2 ;;
esac
