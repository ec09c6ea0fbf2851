#!/usr/bin/env bash
# Cross-builds everything but the desktop client for 64-bit Arm into build/arm64, runs its unit, engine
# and scenario tests under qemu user-mode emulation, then replays one recorded x86-64 run on arm64 and
# checks that both machines report the same game, line for line.
#
# Installs what it needs with apt-get (run as root, or with sudo available). Environment:
#   JOBS=N                 build and test parallelism (default: nproc)
#   TUMBLORA_HOST_BUILD=D  the x86-64 build folder holding tumblora-sim (default: build/release, which
#                          ./test leaves; configured and built here when it is missing)
#   ARM64_TESTS=quick      leave out the two longest scenario tests (see below); =none runs no ctest,
#                          only the build and the replay check
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-$(nproc)}
HOST_BUILD=${TUMBLORA_HOST_BUILD:-build/release}
BUILD=build/arm64

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# --- what the cross build needs -----------------------------------------------------------------------
# Host tools, then the arm64 halves of the libraries we link (multiarch: they sit beside the host's).
HOST_PKGS=(cmake ninja-build pkg-config g++ g++-aarch64-linux-gnu qemu-user-static nlohmann-json3-dev)
ARM_PKGS=(libbullet-dev libsqlite3-dev libfmt-dev libssl-dev libgtest-dev libgmock-dev)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${HOST_PKGS[@]}"; do installed "$p" || missing+=("$p"); done
for p in "${ARM_PKGS[@]}"; do installed "$p:arm64" || missing+=("$p:arm64"); done
if ((${#missing[@]})); then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $SUDO dpkg --add-architecture arm64
  fi
  echo "arm64.sh: installing ${missing[*]}"
  $SUDO apt-get update -qq
  # The :arm64 -dev packages must match the host's versions exactly (multiarch "same"), so the host's
  # halves come along at the same version.
  amd=()
  for p in "${ARM_PKGS[@]}"; do amd+=("$p"); done
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" "${amd[@]}"
fi
QEMU=$(command -v qemu-aarch64-static || command -v qemu-aarch64)

# --- build --------------------------------------------------------------------------------------------
t0=$(date +%s)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DTUMBLORA_CLIENT=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS"
t1=$(date +%s)
readelf -h "$BUILD/tumblora-sim" | grep -q "AArch64" || { echo "arm64.sh: $BUILD/tumblora-sim is not an arm64 program"; exit 1; }

# --- tests under emulation ----------------------------------------------------------------------------
# Unit, engine and scenario tests all run. Client tests are not built: they need SDL, GLES and a GPU
# driver, and the client is not part of this build. Under emulation the tests run about 20 times slower
# than natively (the longest, every shipped level flown by the bot, takes some 150 s); ARM64_TESTS=quick
# leaves out the scenario tests that play every shipped level when a faster run is wanted.
status=0
EXCLUDE=()
if [ "${ARM64_TESTS:-}" = quick ]; then
  EXCLUDE=(-E '^(LevelFlight|LevelPlay)[.]')
fi
if [ "${ARM64_TESTS:-}" != none ]; then
  (cd "$BUILD" && ctest --output-on-failure -j "$JOBS" -L 'unit|engine|scenario' "${EXCLUDE[@]}") || status=1
fi
t2=$(date +%s)

# --- the same replay on both machines -----------------------------------------------------------------
# Record five levels with the native runner, replay the file natively and under emulation, and compare
# every output line except the wall-clock time.
[ -f "$HOST_BUILD/CMakeCache.txt" ] ||
  cmake -S . -B "$HOST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 >/dev/null
cmake --build "$HOST_BUILD" -j "$JOBS" --target tumblora-sim >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$HOST_BUILD/tumblora-sim" --data "$work/rec" --levels 5 --record "$work/run.input" --seed 14 >"$work/record.out"
"$HOST_BUILD/tumblora-sim" --data "$work/x86" --levels 5 --replay "$work/run.input" >"$work/x86-64.out"
"$QEMU" "$BUILD/tumblora-sim" --data "$work/arm" --levels 5 --replay "$work/run.input" >"$work/arm64.out"
t3=$(date +%s)
strip_wall() { sed -E 's/,?"wall_seconds":[^,}]*//' "$1"; }
strip_hip() { sed -E 's/,?"hip":\[[^]]*\]//' "$1"; }
hips() { grep '"hip"' "$1" | sed -E 's/.*"hip":\[([^]]*)\].*/\1/'; }
out="$BUILD/replay"
mkdir -p "$out"
strip_wall "$work/x86-64.out" >"$out/x86-64.out"
strip_wall "$work/arm64.out" >"$out/arm64.out"
cp "$work/run.input" "$out/run.input"
lines=$(wc -l <"$out/x86-64.out")
levels=$(grep -c '"event":"level"' "$out/x86-64.out" || true)
if ! cmp -s <(strip_wall "$work/record.out") "$out/x86-64.out"; then
  echo "arm64.sh: replay check: replaying on x86-64 did not give the recorded run again"
  diff <(strip_wall "$work/record.out") "$out/x86-64.out" || true
  status=1
elif [ "$levels" -lt 5 ]; then
  echo "arm64.sh: replay check: the native replay won $levels levels, not 5"
  cat "$work/x86-64.out"
  status=1
elif cmp -s "$out/x86-64.out" "$out/arm64.out"; then
  echo "arm64.sh: replay check: bit-identical, all $lines lines ($levels levels, hip positions included)"
elif diff -u <(strip_hip "$out/x86-64.out") <(strip_hip "$out/arm64.out"); then
  # Debian's arm64 Bullet is compiled with fused multiply-adds (our own code is not), so the bodies'
  # positions may part in their last bits; every outcome must still agree.
  worst=$(paste -d, <(hips "$out/x86-64.out") <(hips "$out/arm64.out") |
    awk -F, '{for (i = 1; i <= 3; ++i) {d = $i - $(i + 3); if (d < 0) d = -d; if (d > m) m = d}} END {printf "%.3g", m}')
  echo "arm64.sh: replay check: outcomes agree on all $lines lines ($levels levels: results, flips, medals," \
    "coins, times); hip positions differ by up to $worst m (not bit-identical)"
else
  echo "arm64.sh: replay check: x86-64 and arm64 outcomes differ (outputs in $out/)"
  status=1
fi

echo "arm64.sh: build $((t1 - t0)) s, tests $((t2 - t1)) s, replay $((t3 - t2)) s with $JOBS jobs"
exit $status
