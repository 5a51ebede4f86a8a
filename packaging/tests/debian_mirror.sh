# debian_mirror [ETC_APT]: prints the Debian archive this machine's apt fetches from, or nothing.
# Sourced. Debian 12's installer writes the classic one-line sources.list, a container image the
# deb822 debian.sources; either may be there, or both. Only the main archive counts: the security
# archive (.../debian-security) carries no installer for debootstrap.
debian_mirror() {
    local apt=${1:-/etc/apt}
    local sources=()
    [ -r "$apt/sources.list" ] && sources+=("$apt/sources.list")
    local file
    for file in "$apt"/sources.list.d/*.list "$apt"/sources.list.d/*.sources; do
        [ -r "$file" ] && sources+=("$file")
    done
    [ ${#sources[@]} -gt 0 ] || return 0
    # deb822 stanzas name their archives in "URIs:", one or more; a classic line is
    # "deb [OPTIONS] URI SUITE COMPONENT...".
    sed -E -e 's/^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\2/;t' \
        -e 's/^[[:space:]]*URIs:[[:space:]]*(.*)/\1/;t' -e d "${sources[@]}" |
        tr -s ' \t' '\n\n' | grep -E '^https?://[^ ]*/debian/?$' | sed 's|/$||' | head -n1 || true
}
