#!/usr/bin/env bash
# Builds the Debian package from a fresh Debian 12 machine: installs what is missing, makes a
# Release build in build/package and leaves build/package/kardiv_<version>_<arch>.deb, which
#   sudo apt-get install ./build/package/kardiv_*.deb
# installs with the libraries it needs (found by scanning the programs, not listed by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    >/dev/null
cmake --build build/package -j"$(nproc)"
(cd build/package && cpack -G DEB)
ls build/package/kardiv_*.deb
