#!/usr/bin/env bash
# Installs what is missing, builds, provides the default database and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/provide-database.sh
exec ./build/tarvelo "$@"
