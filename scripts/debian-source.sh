# Sourced by the scripts that build a Windows tree's dependency from Debian's own source package.
# debian_source PACKAGE FOLDER: unpacks the package's source (apt-get source) into FOLDER, a new
# folder, and prints the source tree's path. Adds a deb-src entry for the machine's Debian mirror
# when apt has none, since apt-get source needs one; needs root (or sudo) only then.
has_deb_src() {
    grep -rqsE '^(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
add_deb_src() {
    local sudo="" src=/etc/apt/sources.list.d/debian.sources
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    # The source entries beside the machine's own Debian entries: same mirror, suites, keys. A
    # container image has them in deb822 form, a machine set up by Debian's installer in the
    # classic one-line sources.list.
    if [ -f "$src" ]; then
        awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[^\n]*debian/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
            "$src" | $sudo tee /etc/apt/sources.list.d/kardiv-deb-src.sources >/dev/null
    elif grep -qsE '^[[:space:]]*deb[[:space:]].*/debian(-security)?/?[[:space:]]' /etc/apt/sources.list; then
        sed -nE 's/^[[:space:]]*deb([[:space:]].*\/debian(-security)?\/?[[:space:]])/deb-src\1/p' \
            /etc/apt/sources.list | $sudo tee /etc/apt/sources.list.d/kardiv-deb-src.list >/dev/null
    else
        echo "$(basename "$0"): apt's sources name no Debian archive to take the source from" >&2
        return 1
    fi
    $sudo apt-get update -qq >&2
}
debian_source() {
    local package=$1 folder=$2 tree
    has_deb_src || add_deb_src || return 1
    rm -rf "$folder"
    mkdir -p "$folder"
    (cd "$folder" && apt-get source -qq "$package" >&2) || return 1
    tree=$(find "$folder" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n1)
    [ -n "$tree" ] || {
        echo "$(basename "$0"): apt-get source $package gave no source tree" >&2
        return 1
    }
    echo "$tree"
}
