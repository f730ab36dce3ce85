#!/bin/sh
# Names the web build by its files and writes that name, and the list of
# the files, into the service worker (sw.js) and the page, so that a new
# build is a new cache that replaces the old one whole.
# Usage: web-offline.sh BUILD_WEB
set -e
cd "$1"
files=$(ls | grep -v -e '\.gz$' -e '^sw\.js$' | sort)
build=$(cat $files | sha256sum | cut -c1-16)
list='"./"'
for f in $files; do list="$list, \"$f\""; done
sed -i "s/@BUILD@/$build/" index.html sw.js
sed -i "s|@FILES@|$list|" sw.js
echo "build-web is build $build"
