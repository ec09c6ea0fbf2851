#!/usr/bin/env bash
# Builds the release packages (a .tar.gz and a .deb) from the native release build, unpacks the .deb into
# a fresh prefix and checks, from another folder, that both programs run from there on the packaged
# content and fonts alone, print their version and commit, and that the client starts the way its
# desktop entry starts it and keeps its data in the user's data folder.
#
#   TUMBLORA_HOST_BUILD=D  the build folder (default: build/release, which ./test leaves)
#   JOBS=N                 build parallelism (default: nproc)
# Leaves the packages in the build folder and the client's screenshot in D/package-check/shot.png.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${TUMBLORA_HOST_BUILD:-build/release}
JOBS=${JOBS:-$(nproc)}

[ -f "$BUILD/CMakeCache.txt" ] ||
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target tumblora tumblora-sim
rm -f "$BUILD"/tumblora_*.deb "$BUILD"/tumblora-*.tar.gz
(cd "$BUILD" && cpack -G "TGZ;DEB" >/dev/null)
deb=$(ls "$BUILD"/tumblora_*.deb)
tgz=$(ls "$BUILD"/tumblora-*.tar.gz)

check="$ROOT/$BUILD/package-check"
rm -rf "$check"
mkdir -p "$check"
prefix="$check/root"
dpkg -x "$deb" "$prefix"
mkdir -p "$check/archive"
tar -xzf "$tgz" -C "$check/archive"
echo "package.sh: $(basename "$deb") $(stat -c %s "$deb") bytes, $(basename "$tgz") $(stat -c %s "$tgz") bytes," \
  "unpacked $(du -sk "$prefix" | cut -f1) KiB"
dpkg-deb -f "$deb" Package Version Architecture Depends
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $3, $6}' | grep -v '/content/' || true
echo "  ... and $(dpkg-deb -c "$deb" | grep -c '/content/.*[^/]$') content files"

fail() { echo "package.sh: $*"; exit 1; }
want=$(git -C "$ROOT" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
for p in tumblora tumblora-sim; do
  line=$("$prefix/usr/bin/$p" --version)
  echo "  $line"
  [[ $line == "$p "*"(commit $want"* ]] || fail "$p --version says '$line', not commit $want"
done

# Everything below runs from an unrelated folder with the source tree's content and the system's DejaVu
# fonts hidden, so the programs can only be using what the package holds. Hiding needs a private mount namespace (root); without one
# the checks still run, but cannot tell packaged content from the source tree's.
home="$check/home"
mkdir -p "$home/.local/share" "$check/empty"
cat >"$check/run.sh" <<EOF
set -eu
if [ -n "\${HIDE:-}" ]; then
  mount --bind "$check/empty" "$ROOT/content"
  mount --bind "$check/empty" /usr/share/fonts/truetype/dejavu
fi
cd /
export HOME="$home" XDG_DATA_HOME="$home/.local/share" SDL_VIDEODRIVER=offscreen
unset DISPLAY WAYLAND_DISPLAY
"$prefix/usr/bin/tumblora-sim" --data "$check/sim-data" --levels 1 >"$check/sim.out"
# The archive, unpacked anywhere, runs the same way.
"$check/archive/$(basename "$tgz" .tar.gz)/bin/tumblora-sim" --data "$check/archive-data" --levels 1 >"$check/archive.out"
# The client as its desktop entry starts it (the Exec line, run from the prefix's bin folder), with a
# screenshot of the first level after some seconds of the gold bot's play.
exec_line=\$(sed -n 's/^Exec=//p' "$prefix/usr/share/applications/tumblora.desktop")
PATH="$prefix/usr/bin:\$PATH" \$exec_line --screenshot "$check/shot.png" --frames 420 --autoplay gold \
  2>"$check/client.err"
EOF
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  HIDE=1 unshare -m bash "$check/run.sh"
  echo "  (run with $ROOT/content and /usr/share/fonts/truetype/dejavu hidden)"
else
  bash "$check/run.sh"
  echo "  (run with the source tree visible: no private mount namespace here)"
fi
grep -q '"event":"level"' "$check/sim.out" || fail "the packaged runner did not win a level: $(cat "$check/sim.out")"
grep -q '"event":"level"' "$check/archive.out" || fail "the archive's runner did not win a level: $(cat "$check/archive.out")"
[ -s "$check/shot.png" ] || fail "the packaged client wrote no screenshot: $(cat "$check/client.err")"
store=$(find "$home/.local/share/tumblora" -maxdepth 1 -type f | head -1)
[ -n "$store" ] || fail "the client kept nothing in \$XDG_DATA_HOME/tumblora"
echo "package.sh: the packaged programs run from /: runner (.deb and archive) won a level, client screenshot $check/shot.png," \
  "client data in ${store#"$home"/}"
