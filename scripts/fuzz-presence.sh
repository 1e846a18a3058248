#!/usr/bin/env bash
# Fuzzes the presence protocol: builds fuzz/ with clang, libFuzzer and the
# address and undefined-behaviour sanitizers in build-fuzz/, then runs it on the seed
# corpus for a bounded time. Exits non-zero on a crash, a hang or a leak.
#   scripts/fuzz-presence.sh [SECONDS]   (default 60)
set -euo pipefail
SECONDS_TO_RUN="${1:-60}"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$BUILD"
# New inputs go to a working corpus in the build tree; the seeds stay as committed.
mkdir -p "$BUILD/presence-corpus" "$BUILD/artifacts"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
"$BUILD/presence_fuzzer" \
  -max_total_time="$SECONDS_TO_RUN" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -max_len=16384 \
  -artifact_prefix="$BUILD/artifacts/" \
  -print_final_stats=1 \
  "$BUILD/presence-corpus" "$ROOT/fuzz/presence-corpus"
echo "fuzz-presence: no crash, hang or leak in ${SECONDS_TO_RUN} s"
