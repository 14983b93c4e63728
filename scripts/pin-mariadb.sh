#!/usr/bin/env bash
# Chooses the newest MariaDB version whose source and binaries the archive both
# serve, installs the server and client at exactly that version and records it in
# the build cache, where the header extraction picks it up.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cache-dir.sh"

source_is_fetchable() {
    local version=$1 scratch
    scratch=$(mktemp -d)
    if (cd "$scratch" && apt-get source -qq --download-only "mariadb=$version" >/dev/null 2>&1); then
        mkdir -p "$VANDREL_CACHE/source"
        mv "$scratch"/* "$VANDREL_CACHE/source/" 2>/dev/null || true
        rm -rf "$scratch"
        return 0
    fi
    rm -rf "$scratch"
    return 1
}

binaries_exist() {
    local version=$1 package
    for package in mariadb-server mariadb-server-core mariadb-client mariadb-client-core libmariadbd-dev; do
        apt-cache madison "$package" | awk '{print $3}' | grep -qx "$version" || return 1
    done
}

choose_version() {
    local version
    for version in $(apt-cache madison mariadb-server | awk '{print $3}' | sort -Vr | uniq); do
        if binaries_exist "$version" && source_is_fetchable "$version"; then
            echo "$version"
            return 0
        fi
    done
    return 1
}

# Every package of the server family moves together, so that a later install of anything
# else cannot upgrade the server past the version its plugin headers come from.
packages="mariadb-server mariadb-server-core mariadb-client mariadb-client-core mariadb-common libmariadb3 libmariadb-dev"
preferences=/etc/apt/preferences.d/vandrel-mariadb

pin_packages() {
    local version=$1 package
    : > "$preferences"
    for package in $packages; do
        printf 'Package: %s\nPin: version %s\nPin-Priority: 1001\n\n' "$package" "$version" >> "$preferences"
    done
}

mkdir -p "$VANDREL_CACHE"
installed=$(dpkg-query -W -f='${Version}' mariadb-server 2>/dev/null || true)
if [ -f "$VANDREL_CACHE/mariadb-version" ] && [ "$(cat "$VANDREL_CACHE/mariadb-version")" = "$installed" ] \
        && [ -f "$preferences" ] && ls "$VANDREL_CACHE/source/"*.orig.tar.* >/dev/null 2>&1; then
    exit 0
fi

version=$(choose_version) || { echo "no MariaDB version with both source and binaries" >&2; exit 1; }
pin_packages "$version"
# shellcheck disable=SC2046
apt-get install -y -qq --no-install-recommends --allow-downgrades \
    $(for package in $packages; do echo "$package=$version"; done) >/dev/null
echo "$version" > "$VANDREL_CACHE/mariadb-version"
echo "MariaDB $version installed"
