#!/usr/bin/env bash
# Runs a test program as an ordinary user: as nobody when started by root (CI), who would
# otherwise pass checks that only bind other users; as the user itself otherwise.
#   as_nobody.sh PROGRAM [ARGUMENT...]
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
    exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
fi
exec "$@"
