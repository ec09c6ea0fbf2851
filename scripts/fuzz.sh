#!/usr/bin/env bash
# Builds the libFuzzer targets (content JSON loaders, replay parser) with clang, ASan and UBSan into
# build-fuzz/ and runs each for the given seconds (default 300) on a corpus seeded from content/.
#   scripts/fuzz.sh [SECONDS] [JOBS]
# Findings land in build-fuzz/findings/. Not part of ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-300}
JOBS=${2:-2}
if ! command -v clang++ >/dev/null; then
  apt-get update && apt-get install -y --no-install-recommends clang
fi
# scripts/deps.sh has already put in every library; the fuzz build needs nothing more than clang.
# -fno-sanitize=function: clang 14 cannot emit that check's data for coroutine frames under the
# fuzzer's instrumentation ("Cannot represent a difference across sections").
SAN="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_CXX_FLAGS=$SAN" "-DCMAKE_C_FLAGS=$SAN" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  -DTUMBLORA_CLIENT=OFF -DTUMBLORA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$JOBS" --target ContentJsonFuzz ReplayFuzz

mkdir -p build-fuzz/corpus/json build-fuzz/corpus/replay build-fuzz/findings
# Seeds: every shipped content file, once per asset kind the target can read it as.
i=0
for f in content/resources/*.json content/levels/*.json content/catalogue/*/*.json; do
  for kind in $(seq 0 12); do
    { printf "\\x$(printf %02x "$kind")"; cat "$f"; } > "build-fuzz/corpus/json/seed-$i-$kind"
  done
  i=$((i + 1))
done
printf '# tumblora input 1\nclock 2024-05-01 20:00:00\nseed 7\n12 down 0 540 960\n40 up 0\n90 press stack.continue\n' \
  > build-fuzz/corpus/replay/seed-0

status=0
for target in ContentJsonFuzz ReplayFuzz; do
  corpus=build-fuzz/corpus/json
  [ "$target" = ReplayFuzz ] && corpus=build-fuzz/corpus/replay
  echo "== $target for ${SECONDS_EACH}s"
  (cd build-fuzz/findings && "../fuzz/$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "../../$corpus") || status=1
done
exit $status
