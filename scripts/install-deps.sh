#!/bin/sh
# Installs the Debian packages the build needs, only those that are missing.
# Usage: install-deps.sh [extra packages...]
set -e
packages="cmake g++ make pkg-config libncurses-dev libsdl2-dev libgtest-dev libmd-dev tmux python3 python3-pyte procps groff-base desktop-file-utils $*"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends $missing || {
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends $missing
}
