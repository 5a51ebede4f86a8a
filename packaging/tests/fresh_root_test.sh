#!/usr/bin/env bash
# The package as a user meets it: in a fresh minimal Debian 12 root, `apt-get install
# ./kardiv_*.deb` pulls every library and face the programs need, puts the udev rule, menu entry,
# icon, man pages, completion and manual in place, the programs start, the window draws with its
# own faces (its picture kept in BUILD_DIR/screenshots), and `apt-get purge kardiv` takes every
# file it installed away again. Needs root (debootstrap, chroot) and the Debian mirror;
# without either it says so and is skipped.
#   fresh_root_test.sh BUILD_DIR
# KARDIV_DEBIAN_MIRROR overrides the mirror (default: the one this machine's apt uses).
set -euo pipefail
build=$1
started=$SECONDS
skip() {
    echo "skipped: $*"
    exit 77
}
fail() {
    echo "$*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "a fresh Debian root needs root rights (debootstrap, chroot)"
command -v debootstrap >/dev/null ||
    skip "debootstrap is not installed (scripts/setup-deps.sh installs it)"
source "$(dirname "$0")/debian_mirror.sh"
mirror=${KARDIV_DEBIAN_MIRROR:-$(debian_mirror)}
[ -n "$mirror" ] || skip "apt's sources name no Debian archive to make the root from (KARDIV_DEBIAN_MIRROR sets one)"
host=$(sed -E 's|^https?://([^/:]+).*|\1|' <<<"$mirror")
timeout 10 bash -c "exec 3<>/dev/tcp/$host/80" 2>/dev/null ||
    skip "the Debian mirror $mirror cannot be reached"

work=$(mktemp -d /tmp/kardiv-fresh-root.XXXXXX)
root=$work/root
cleanup() {
    mountpoint -q "$root/proc" 2>/dev/null && umount "$root/proc"
    rm -rf "$work"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive ASAN_OPTIONS=detect_leaks=0 "$@"; }
step() { printf '[%4ds] %s\n' $((SECONDS - started)) "$*"; }

step "building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack failed"
}
package=$(ls "$work"/package/kardiv_*.deb)

step "debootstrap --variant=minbase bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap failed"
}
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$package" "$root/tmp/"

step "apt-get install ./$(basename "$package")"
in_root apt-get update -qq -o Acquire::Languages=none >"$work/apt.log" 2>&1
in_root sh -c 'cd /tmp && apt-get install -y -qq --no-install-recommends ./kardiv_*.deb' \
    >>"$work/apt.log" 2>&1 || {
    tail -n 30 "$work/apt.log" >&2
    fail "the package does not install in a fresh root"
}
grep -E '^(Setting up|Unpacking) ' "$work/apt.log" | wc -l | xargs printf '        %s steps of apt\n'

for file in /usr/bin/Kardiv /usr/bin/kardiv-cli /usr/bin/kardiv-readersim \
    /usr/lib/udev/rules.d/70-kardiv-readers.rules /usr/share/applications/kardiv.desktop \
    /usr/share/icons/hicolor/48x48/apps/kardiv.png /usr/share/icons/hicolor/256x256/apps/kardiv.png \
    /usr/share/icons/hicolor/scalable/apps/kardiv.svg \
    /usr/share/man/man1/Kardiv.1.gz /usr/share/man/man1/kardiv-cli.1.gz \
    /usr/share/man/man1/kardiv-readersim.1.gz /usr/share/bash-completion/completions/kardiv-cli \
    /usr/share/doc/kardiv/Manual_Kardiv.pdf /usr/share/doc/kardiv/copyright \
    /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf; do
    [ -f "$root$file" ] || fail "not installed: $file"
done
# Every library found, and the face the window draws with: the dependencies came from the
# package, not from this machine.
for program in Kardiv kardiv-cli kardiv-readersim; do
    missing=$(in_root ldd "/usr/bin/$program" | grep 'not found' || true)
    [ -z "$missing" ] || fail "$program lacks libraries in the fresh root: $missing"
    version=$(in_root "$program" --version) || fail "$program --version failed"
    grep -qE "^$program [0-9]" <<<"$version" || fail "$program --version printed: $version"
done
step "installed and running: $(in_root kardiv-cli --version)"

# The window as the fresh root draws it, with the faces the package brought: it says on stderr
# when a face is missing, and its picture is kept for a person to look at.
in_root apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps >>"$work/apt.log" 2>&1 ||
    fail "the X server for the window's picture does not install"
in_root xvfb-run -a -s '-screen 0 1024x768x24' sh -c \
    'Kardiv 2>/tmp/kardiv.err & sleep 5; xwd -root -silent >/tmp/window.xwd; kill $!' \
    >"$work/xvfb.log" 2>&1 || fail "no picture of the window in the fresh root: $(tail -n 5 "$work/xvfb.log")"
! grep -i 'font' "$root/tmp/kardiv.err" || fail "the window lacks its faces in the fresh root"
mkdir -p "$build/screenshots"
convert "xwd:$root/tmp/window.xwd" "$build/screenshots/fresh-root-window.png" ||
    fail "the window's picture cannot be converted"
step "the window drawn in the fresh root: $build/screenshots/fresh-root-window.png"

in_root dpkg -L kardiv >"$work/installed"
in_root apt-get purge -y -qq kardiv >>"$work/apt.log" 2>&1 || fail "apt-get purge kardiv failed"
while IFS= read -r path; do
    [ -d "$root$path" ] && continue # folders other packages share may stay
    [ ! -e "$root$path" ] || fail "left behind by the purge: $path"
done <"$work/installed"
[ ! -e "$root/usr/share/doc/kardiv" ] || fail "left behind by the purge: /usr/share/doc/kardiv"
if in_root dpkg -s kardiv >/dev/null 2>&1; then fail "dpkg still knows kardiv"; fi
step "purged; the fresh-root test took $((SECONDS - started)) s"
