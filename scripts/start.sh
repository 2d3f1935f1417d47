#!/usr/bin/env bash
# Sets up, builds and starts the program. The program and its data live in ./program
# (qkpz.ini, date/qksjk.mdb, ...); a new database is made there on the first start.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cmake --install "$root/build" --prefix "$root/program" > /dev/null
exec "$root/program/reagent-stock" "$@"
