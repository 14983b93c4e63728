#!/usr/bin/env bash
# Writes the root-certificate bundle compiled into the library (root-bundle.txt) from the
# public roots of Debian's ca-certificates package: a UTF-8 byte-order mark, then for each
# certificate its authority's name without blanks on one line and its PEM block, every line
# ending in a single line feed. Certificates that have expired by the time it runs are left
# out: no server can present a chain that they still vouch for.
#   resources/make-root-bundle.sh [directory of .crt files] > resources/root-bundle.txt
set -euo pipefail

source_dir=${1:-/usr/share/ca-certificates/mozilla}
export LC_ALL=C.UTF-8

# The authority's common name (its organisation when it has none), reduced to letters,
# digits and - . ( ) so that it fits on one line.
authority_name() {
    local subject name
    subject=$(openssl x509 -in "$1" -noout -subject -nameopt utf8,sep_multiline,sname)
    name=$(sed -n 's/^ *CN=//p' <<<"$subject" | head -n 1)
    [ -n "$name" ] || name=$(sed -n 's/^ *O=//p' <<<"$subject" | head -n 1)
    name=$(tr -d '[:space:]' <<<"$name" | sed 's/[^[:alnum:]().-]//g')
    [ -n "$name" ] || name=$(basename "$1" .crt | sed 's/[^[:alnum:]().-]//g')
    printf '%s' "$name"
}

printf '\xef\xbb\xbf'
for certificate in "$source_dir"/*.crt; do
    openssl x509 -in "$certificate" -noout -checkend 0 >/dev/null || continue
    printf '%s\n' "$(authority_name "$certificate")"
    openssl x509 -in "$certificate" -outform PEM
done
