#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the sandbox need.
# Idempotent and non-interactive. The MariaDB server is pinned to the newest
# version whose source package can also be fetched, because the plugin must be
# compiled against exactly the headers of the server that loads it.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "$0")" && pwd)

add_source_lists() {
    local list=/etc/apt/sources.list.d/vandrel-src.sources
    [ -f "$list" ] && return 0
    cat > "$list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
}

add_source_lists
apt-get update -qq
"$here/pin-mariadb.sh"

apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config libgtest-dev \
    libvmime-dev libcurl4-openssl-dev libgsasl-dev libgnutls28-dev libicu-dev \
    dpkg-dev \
    dovecot-imapd dovecot-pop3d dovecot-lmtpd postfix openssl ca-certificates \
    cyrus-common cyrus-admin sasl2-bin \
    media-types util-linux iproute2 procps python3 curl clang libclang-rt-14-dev >/dev/null

# The second test mail server's imapd conflicts with dovecot-imapd as a package: it is only
# downloaded, at the version of the installed cyrus-common, and scripts/cyrus.sh unpacks it.
"$here/cyrus-package.sh" >/dev/null
