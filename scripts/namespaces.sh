# Sourced by the scripts that run servers or tests in namespaces of their own (unshare).

# require_namespace WHAT COMMAND... - runs COMMAND, a throwaway probe of the namespace WHAT
# needs; when it fails, stops with the cause named: without CAP_SYS_ADMIN (a container's
# default) unshare says no more than "Operation not permitted".
require_namespace() {
    local what=$1 error
    shift
    if ! error=$("$@" 2>&1); then
        echo "$what needs a namespace of its own, and this machine refuses it: $error" >&2
        echo "unshare needs CAP_SYS_ADMIN: run as root on a machine or virtual machine, or in a" \
             "container started privileged (see README.md)." >&2
        exit 1
    fi
}
