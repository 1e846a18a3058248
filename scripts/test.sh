#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (a Firebird server on
# 127.0.0.1 is started for the multi-workstation tests when none is running).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh

started_server=0
if [ -x scripts/firebird-server.sh ]; then
  if ! bash scripts/firebird-server.sh status >/dev/null 2>&1; then
    bash scripts/firebird-server.sh start
    started_server=1
  fi
fi
cleanup() { if [ "$started_server" = 1 ]; then bash scripts/firebird-server.sh stop || true; fi; }
trap cleanup EXIT

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
