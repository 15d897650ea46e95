#!/bin/sh
# Lets apt fetch source packages (`apt-get source`) from the suites the
# machine already installs from: adds deb-src beside every deb entry of
# Debian's own archive, then refreshes the lists once.
set -eu

changed=no
for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -q '^URIs:.*debian' "$f" || continue
    if grep -q '^Types: deb$' "$f"; then
        sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
        changed=yes
    fi
done
if [ -f /etc/apt/sources.list ]; then
    missing=$(grep -E '^deb +[^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
              while read -r line; do grep -qxF "$line" /etc/apt/sources.list || echo "$line"; done)
    if [ -n "$missing" ]; then
        echo "$missing" >>/etc/apt/sources.list
        changed=yes
    fi
fi
if [ "$changed" = yes ] || ! apt-cache showsrc zlib >/dev/null 2>&1 ||
   [ -z "$(apt-cache showsrc zlib 2>/dev/null)" ]; then
    apt-get update -qq
fi
