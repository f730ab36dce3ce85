#!/bin/sh
# The door as release archives a sysop unpacks and runs on any Linux:
# dist/zyran47-door-VERSION-linux-x86_64.tar.gz and ...-linux-aarch64.tar.gz
# (a Raspberry Pi 3 or later), each with a statically linked zyran47, the
# README's door section as SYSOP.TXT, FILE_ID.DIZ, the licence and the
# title art. Each binary is checked: linked whole, the same version, and
# playing the door scenes (the aarch64 one under qemu-aarch64).
# Usage: door-release.sh [--no-scenes]
set -e
cd "$(dirname "$0")/.."
scenes=yes
[ "$1" = "--no-scenes" ] && scenes=no

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# The cross build's libraries are Debian's arm64 ones.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $sudo dpkg --add-architecture arm64
    $sudo apt-get update
fi
scripts/install-deps.sh g++-aarch64-linux-gnu binutils-aarch64-linux-gnu libncurses-dev:arm64 libmd-dev:arm64 \
    qemu-user file

version=$(sed -n 's/^set(ZYRAN_VERSION "\(.*\)")$/\1/p' CMakeLists.txt)
# "Beta 1.2" as a file name: 1.2-beta.
tag=$(echo "$version" | awk '{ if (NF == 2) print $2 "-" tolower($1); else print $1 }')
jobs=$(nproc)
dist=dist
mkdir -p "$dist"

fail() { echo "door-release: $*" >&2; exit 1; }

# The README's door section, from its heading to the next one.
sysop_text() {
    awk '/^## Run as a door/ { on = 1 } /^## / && !/^## Run as a door/ { on = 0 } on' README.md
}

file_id() {
    arch=$1
    cat <<EOF
ZYRAN-47 $tag: a BBS door, Linux $arch
A hacking simulation for one caller a node:
dial numbers, read the machines, boards and
chats, and follow their clues to the win.
ANSI-BBS screens and CTerm music, or plain
lines for speech and braille. DOOR32.SYS,
DOOR.SYS or DORINFO1.DEF; socket or stdio.
Linked whole: no library needed. Synchronet
ENiGMA, WWIV, Mystic, Envy: see SYSOP.TXT.
EOF
}

build() {
    arch=$1
    shift
    dir=build-release/$arch
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYRAN_STATIC=ON -DZYRAN_TESTS=OFF "$@" >/dev/null
    cmake --build "$dir" -j "$jobs" --target zyran47
}

# Each archive's folder, its files and the tarball; mtime and owner fixed,
# so the same source makes the same archive.
pack() {
    arch=$1
    strip=$2
    name=zyran47-door-$tag-linux-$arch
    stage=build-release/stage/$name
    rm -rf "$stage"
    mkdir -p "$stage"
    $strip -o "$stage/zyran47" "build-release/$arch/zyran47"
    sysop_text > "$stage/SYSOP.TXT"
    file_id "$arch" > "$stage/FILE_ID.DIZ"
    cp data/copyright "$stage/COPYING"
    cp data/title.ans "$stage/TITLE.ANS"
    awk 'length > 45 { bad = 1 } END { exit bad || NR > 10 }' "$stage/FILE_ID.DIZ" ||
        fail "FILE_ID.DIZ is more than 10 lines of 45 characters"
    tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -C build-release/stage -czf "$dist/$name.tar.gz" "$name"
    echo "$dist/$name.tar.gz"
}

build x86_64
build aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake

# Linked whole, and the same program on both.
ldd build-release/x86_64/zyran47 2>&1 | grep -q "not a dynamic executable" || fail "the x86_64 zyran47 is dynamic"
file build-release/aarch64/zyran47 | grep -q "ARM aarch64.*statically linked" || fail "the aarch64 zyran47 is not a static ARM program"
x86=$(build-release/x86_64/zyran47 --version)
arm=$(qemu-aarch64 build-release/aarch64/zyran47 --version)
[ "$x86" = "$arm" ] || fail "the versions differ: '$x86' and '$arm'"
echo "both: $x86"

pack x86_64 strip
pack aarch64 aarch64-linux-gnu-strip

if [ "$scenes" = yes ]; then
    # The door scenes, with the headless screens of a normal build to
    # compare; each release binary unpacked into a folder of its own.
    cmake -S . -B build >/dev/null
    cmake --build build -j "$jobs" --target screen_dump
    for arch in x86_64 aarch64; do
        run=$(mktemp -d)
        tar -C "$run" -xzf "$dist/zyran47-door-$tag-linux-$arch.tar.gz"
        binary=$run/zyran47-door-$tag-linux-$arch/zyran47
        if [ "$arch" = aarch64 ]; then
            mv "$binary" "$binary-aarch64"
            printf '#!/bin/sh\nexec qemu-aarch64 "$0-aarch64" "$@"\n' > "$binary"
            chmod +x "$binary"
        fi
        echo "door scenes, $arch:"
        ZYRAN_EMULATED=$([ "$arch" = aarch64 ] && echo 1 || echo 0) \
            /usr/bin/python3 tests/e2e/door_test.py "$binary" build/tests/screen_dump tests/data/art
        rm -rf "$run"
    done
fi
