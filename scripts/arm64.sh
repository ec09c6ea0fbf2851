#!/usr/bin/env bash
# Cross-builds everything but the desktop client for 64-bit Arm into build/arm64, runs its unit, engine
# and scenario tests under qemu user-mode emulation, then replays one recorded x86-64 run on arm64 and
# checks that both machines report the same game, line for line.
#
# Installs what it needs with apt-get (run as root, or with sudo available). Environment:
#   JOBS=N                 build and test parallelism (default: nproc)
#   TUMBLORA_HOST_BUILD=D  the x86-64 build folder holding tumblora-sim (default: build/release, which
#                          ./test leaves; configured and built here when it is missing)
#   ARM64_TESTS=full       also run the whole-book playthroughs (see below); =none runs no ctest,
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
HOST_PKGS=(cmake ninja-build pkg-config g++ g++-aarch64-linux-gnu qemu-user-static nlohmann-json3-dev dpkg-dev xz-utils)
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

# --- Bullet without fused multiply-adds ----------------------------------------------------------------
# Debian compiles its arm64 Bullet with GCC's default contraction, so it fuses multiply-adds that the
# x86-64 build (no FMA in the x86-64 baseline) rounds twice. The game brings its own Bullet on phones;
# this builds the same Debian source release for arm64 with -ffp-contract=off (the three libraries we
# link, same version and sonames). The tests run on it, as the game would on a phone, and the replay
# check below shows that the rest of our arm64 build then matches x86-64 to the bit.
bullet="$ROOT/build/arm64-bullet"
bullet_libs="$bullet/lib"
if [ ! -f "$bullet_libs/libBulletDynamics.so.3.24" ]; then
  version=$(dpkg-query -W -f='${source:Version}' libbullet-dev:arm64)
  apt_dir="$bullet/apt"
  rm -rf "$bullet/src"
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$bullet/src"
  # A private source list and cache: the machine's own apt setup is left as it is.
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" \
    >"$apt_dir/sources/debian-src.sources"
  apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  apt-get "${apt_opts[@]}" update -qq
  (cd "$bullet/src" && apt-get "${apt_opts[@]}" source -qq --download-only "bullet=$version" &&
    dpkg-source -x --no-check ./*.dsc tree >/dev/null)
  cmake -S "$bullet/src/tree" -B "$bullet/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS=-ffp-contract=off \
    -DCMAKE_C_FLAGS=-ffp-contract=off -DBUILD_SHARED_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF >"$bullet/configure.log" 2>&1 || { cat "$bullet/configure.log"; exit 1; }
  cmake --build "$bullet/build" -j "$JOBS" --target LinearMath BulletCollision BulletDynamics >/dev/null
  mkdir -p "$bullet_libs"
  for l in LinearMath BulletCollision BulletDynamics; do
    cp -L "$bullet/build/src/$l/lib$l.so.3.24" "$bullet_libs/"
  done
fi
fused() { aarch64-linux-gnu-objdump -d "$1" | grep -cE '\sf(n)?m(add|sub)\s' || true; }
echo "arm64.sh: fused multiply-add instructions: our tumblora-sim $(fused "$BUILD/tumblora-sim")," \
  "Debian's libBulletDynamics $(fused /usr/lib/aarch64-linux-gnu/libBulletDynamics.so.3.24)," \
  "rebuilt libBulletDynamics $(fused "$bullet_libs/libBulletDynamics.so.3.24")"
t2=$(date +%s)

# --- tests under emulation ----------------------------------------------------------------------------
# Unit, engine and scenario tests run. Client tests are not built: they need SDL, GLES and a GPU
# driver, and the client is not part of this build. Under emulation the tests run about 20 times slower
# than natively, so the playthroughs of whole books (sweeps, landing windows, every shipped level: over
# ten minutes each here) are left out unless ARM64_TESTS=full; the replay check below compares a
# five-level game on both machines instead. They run on the contraction-free Bullet: with Debian's, a
# level fitted close to its edge can end otherwise than on x86-64 (hip positions there drift by millimetres).
status=0
EXCLUDE=()
if [ "${ARM64_TESTS:-}" != full ]; then
  EXCLUDE=(-E '^(LevelTools\.Sweep|LandingWindow\.|LevelFlight\..*EveryShippedLevel|LevelPlay\.EveryShippedLevel)')
fi
if [ "${ARM64_TESTS:-}" != none ]; then
  (cd "$BUILD" && LD_LIBRARY_PATH="$bullet_libs" ctest --output-on-failure -j "$JOBS" -L 'unit|engine|scenario' \
    "${EXCLUDE[@]}") || status=1
fi
t3=$(date +%s)

# --- the same replay on both machines -----------------------------------------------------------------
# Record five levels with the native runner, replay the file natively and under emulation (with Debian's
# arm64 Bullet, then with the contraction-free one), and compare every output line but the wall-clock
# time: with the contraction-free Bullet they must be bit-identical, with Debian's every outcome must agree.
[ -f "$HOST_BUILD/CMakeCache.txt" ] ||
  cmake -S . -B "$HOST_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 >/dev/null
cmake --build "$HOST_BUILD" -j "$JOBS" --target tumblora-sim >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$HOST_BUILD/tumblora-sim" --data "$work/rec" --levels 5 --record "$work/run.input" --seed 14 >"$work/record.out"
"$HOST_BUILD/tumblora-sim" --data "$work/x86" --levels 5 --replay "$work/run.input" >"$work/x86-64.out"
"$QEMU" "$BUILD/tumblora-sim" --data "$work/arm" --levels 5 --replay "$work/run.input" >"$work/arm64.out" &
LD_LIBRARY_PATH="$bullet_libs" "$QEMU" "$BUILD/tumblora-sim" --data "$work/arm-nofma" --levels 5 \
  --replay "$work/run.input" >"$work/arm64-bullet-no-fma.out"
wait
t4=$(date +%s)
strip_wall() { sed -E 's/,?"wall_seconds":[^,}]*//' "$1"; }
strip_hip() { sed -E 's/,?"hip":\[[^]]*\]//' "$1"; }
hips() { grep '"hip"' "$1" | sed -E 's/.*"hip":\[([^]]*)\].*/\1/'; }
out="$BUILD/replay"
mkdir -p "$out"
for f in x86-64 arm64 arm64-bullet-no-fma; do strip_wall "$work/$f.out" >"$out/$f.out"; done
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
else
  if cmp -s "$out/x86-64.out" "$out/arm64-bullet-no-fma.out"; then
    echo "arm64.sh: replay check: arm64 with the contraction-free Bullet is bit-identical to x86-64:" \
      "all $lines lines ($levels levels, hip positions included)"
  else
    echo "arm64.sh: replay check: arm64 with the contraction-free Bullet differs from x86-64:"
    diff -u "$out/x86-64.out" "$out/arm64-bullet-no-fma.out" || true
    status=1
  fi
  if cmp -s "$out/x86-64.out" "$out/arm64.out"; then
    echo "arm64.sh: replay check: arm64 with Debian's Bullet is bit-identical to x86-64 too"
  elif diff -u <(strip_hip "$out/x86-64.out") <(strip_hip "$out/arm64.out"); then
    worst=$(paste -d, <(hips "$out/x86-64.out") <(hips "$out/arm64.out") |
      awk -F, '{for (i = 1; i <= 3; ++i) {d = $i - $(i + 3); if (d < 0) d = -d; if (d > m) m = d}} END {printf "%.3g", m}')
    echo "arm64.sh: replay check: arm64 with Debian's Bullet (fused multiply-adds) agrees on every outcome" \
      "(results, flips, medals, coins, times) on all $lines lines; hip positions differ by up to $worst m"
  else
    echo "arm64.sh: replay check: arm64 with Debian's Bullet reaches other outcomes than x86-64"
    status=1
  fi
fi

echo "arm64.sh: build $((t1 - t0)) s, contraction-free Bullet $((t2 - t1)) s, tests $((t3 - t2)) s," \
  "replays $((t4 - t3)) s, with $JOBS jobs"
exit $status
