#!/usr/bin/env bash
# Downloads (once) the cyrus-imapd package of the installed cyrus-common into the build cache
# and prints its path. It is never installed: it conflicts with dovecot-imapd.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/cache-dir.sh"

version=$(dpkg-query -W -f='${Version}' cyrus-common)
out="$VANDREL_CACHE/cyrus"
package="$out/cyrus-imapd_${version#*:}_amd64.deb"
if [ ! -f "$package" ]; then
    rm -rf "$out"
    mkdir -p "$out"
    (cd "$out" && apt-get download -qq -o APT::Sandbox::User=root "cyrus-imapd=$version" >/dev/null)
fi
echo "$package"
