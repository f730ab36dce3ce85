#!/bin/sh
# Copies the game's optional art files from FOLDER (any letter case) into
# the web build and writes art.json, the list the page fetches; with no
# FOLDER the list is empty and the page asks for no art at all.
# Usage: web-art.sh BUILD_WEB [FOLDER]
set -e
out="$1"
folder="$2"
rm -f "$out/art.json"
list=""
if [ -n "$folder" ]; then
    for want in ZYRANINT.ANS zyranpc.dat zyranla.dat; do
        found=$(find "$folder" -maxdepth 1 -type f -iname "$want" | head -n 1)
        [ -n "$found" ] || continue
        cp "$found" "$out/$want"
        list="$list${list:+, }\"$want\""
    done
fi
echo "[$list]" > "$out/art.json"
