#!/usr/bin/env bash
# Prepares the private MariaDB headers the plugin is compiled against, taken from the
# source package of exactly the installed server, and prints the directory. Nothing of
# it enters the repository: it lives in the build cache.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/cache-dir.sh"

version=$(dpkg-query -W -f='${Version}' mariadb-server)
upstream=${version#*:}
upstream=${upstream%%-*}
out="$VANDREL_CACHE/headers-${version#*:}"

if [ -f "$out/.complete" ]; then
    echo "$out"
    exit 0
fi

tarball=$(ls "$VANDREL_CACHE/source/mariadb_${upstream}.orig.tar."* 2>/dev/null | grep -v '\.asc$' | head -n 1 || true)
if [ -z "$tarball" ]; then
    mkdir -p "$VANDREL_CACHE/source"
    (cd "$VANDREL_CACHE/source" && apt-get source -qq --download-only "mariadb=$version" >/dev/null)
    tarball=$(ls "$VANDREL_CACHE/source/mariadb_${upstream}.orig.tar."* | grep -v '\.asc$' | head -n 1)
fi

rm -rf "$out"
mkdir -p "$out/dev"
tar xf "$tarball" -C "$out" \
    "mariadb-$upstream/include" "mariadb-$upstream/sql" \
    "mariadb-$upstream/wsrep-lib/include" "mariadb-$upstream/wsrep-lib/wsrep-API/v26"
mv "$out/mariadb-$upstream" "$out/src"

# The generated headers and the services library come from the dev packages of the same
# version, unpacked only: installing libmariadbd-dev would pull the embedded server.
(cd "$out/dev" && apt-get download -qq -o APT::Sandbox::User=root "libmariadbd-dev=$version" "libmariadb-dev=$version" >/dev/null)
for package in "$out"/dev/*.deb; do
    dpkg-deb -x "$package" "$out/dev/root"
done
mkdir -p "$out/generated"
cp "$out/dev/root/usr/include/mariadb/server/"{my_config.h,mysql_version.h,mysqld_error.h} "$out/generated/"
cp "$out/src/include/probes_mysql_nodtrace.h.in" "$out/generated/probes_mysql_nodtrace.h"
cp "$out/dev/root/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/libmysqlservices.a" "$out/"
rm -rf "$out/dev"
touch "$out/.complete"
echo "$out"
