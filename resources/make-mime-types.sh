#!/bin/sh
# Writes the compiled-in MIME-type table (mime-types.txt beside this script) from Debian's
# media-types list (/etc/mime.types, package media-types).
#
# Table format, which the builder's lookup depends on: a line feed first, then one record
# "extension=type" per line, each ending in a line feed, no carriage return, no blank.
# Extensions are 1 to 11 characters of [a-z0-9_-]; each occurs once (the first type that claims
# it wins). Types are lower-cased. A few records are fixed here so that well-known extensions get
# the types mail programs expect.
#
# Usage: resources/make-mime-types.sh [source [target]]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_file=${1:-/etc/mime.types}
target_file=${2:-$here/mime-types.txt}

[ -r "$source_file" ] || { echo "cannot read $source_file (apt-get install media-types)" >&2; exit 1; }

# In the list's own form: a type, then its extensions.
fixed_records='application/octet-stream exe
application/x-gzip gz
application/x-compress z Z'

records=$(
    {
        # Fixed records first, so that they win over the list's own claims.
        printf '%s\n' "$fixed_records"
        grep -v '^[[:space:]]*#' "$source_file"
    } | LC_ALL=C awk '
        NF >= 2 {
            type = tolower($1)
            if (type !~ /^[a-z0-9.+-]+\/[a-z0-9.+-]+$/) next
            for (i = 2; i <= NF; i++) {
                extension = $i
                valid = (extension ~ /^[a-z0-9_-]+$/ || extension == "Z")
                if (!valid || length(extension) > 11 || (extension in seen)) continue
                seen[extension] = 1
                # Sort key: the extension without regard to case; lower case before upper case.
                print tolower(extension) "\t" (extension == tolower(extension) ? 0 : 1) "\t" extension "=" type
            }
        }' | LC_ALL=C sort -t "$(printf '\t')" -k1,1 -k2,2n | cut -f3
)

{
    printf '\n'
    printf '%s\n' "$records"
} > "$target_file"

echo "$(printf '%s\n' "$records" | wc -l) records, $(wc -c < "$target_file") bytes: $target_file"
