#!/usr/bin/env bash
# Configures and builds everything into build/ (the program is build/tarvelo).
set -euo pipefail
cd "$(dirname "$0")/.."
# Line tables only (-g1): backtraces keep file and line, and a two-core machine compiles
# about a fifth faster than with full debug information.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
ninja -C build
