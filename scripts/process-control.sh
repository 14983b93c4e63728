# Sourced by the server scripts: waiting for ports and stopping what we started.

# wait_for_port PORT [ADDRESS] - until something accepts connections there (at most 20 s).
wait_for_port() {
    local port=$1 address=${2:-127.0.0.1} tries=200
    while ! (exec 3<>"/dev/tcp/$address/$port") 2>/dev/null; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || { echo "nothing listens on $address:$port" >&2; return 1; }
        sleep 0.1
    done
}

# process_gone PID - true when the process has exited (a zombie counts as gone: the
# containers here reap orphans late).
process_gone() {
    [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# stop_pid PID - TERM, then KILL after 10 s; waits until the process is gone.
stop_pid() {
    local pid=$1 tries=100
    process_gone "$pid" && return 0
    kill "$pid" 2>/dev/null || true
    while ! process_gone "$pid"; do
        tries=$((tries - 1))
        if [ "$tries" -eq 0 ]; then kill -9 "$pid" 2>/dev/null || true; fi
        sleep 0.1
    done
}
