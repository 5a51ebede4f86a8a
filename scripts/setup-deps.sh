#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with. Idempotent: nothing is
# fetched when every package is already there. The x86 Windows tree's tests run through Wine's
# 32-bit side (wine32 beside wine64, as 64-bit Windows runs x86 programs), which needs dpkg's
# i386 architecture. The faces the window tests measure captions in come as packages of their
# own: DejaVu Sans Condensed (fonts-dejavu-extra) for the Linux window and Kardiv.exe under Wine,
# Wine's Tahoma (fonts-wine, only a recommendation of Wine's, which is installed without them).
# The Windows trees' SQLite, libpq and OpenSSL are built from Debian's source packages (tcl makes
# SQLite's amalgamation, perl configures OpenSSL).
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config git
    googletest libgtest-dev libgmock-dev
    clang-14 libclang-rt-14-dev clang-format-14
    qt6-base-dev libudev-dev libx11-dev libxtst-dev libxkbcommon-dev x11-xkb-utils
    xvfb xauth x11-utils xdotool imagemagick udev python3
    mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 wine32:i386
    binutils-mingw-w64-i686
    qt6-translations-l10n desktop-file-utils xdg-utils file man-db lintian
    libsqlite3-dev sqlite3 tcl dpkg-dev libpq-dev postgresql openssl perl nlohmann-json3-dev
    poppler-utils debootstrap qt6-svg-dev
    chromium fonts-dejavu-core fonts-dejavu-extra fonts-wine
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
