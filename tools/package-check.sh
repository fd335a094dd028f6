#!/usr/bin/env bash
# Makes the Debian package from the build folder and checks it: its contents against the layout,
# lintian, then an install with apt into a fresh Debian root (debootstrap, kept under the build
# folder), where the installed programs are run: cabvault-cli, and the application under Xvfb
# with the simulated pedal until its window appears.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${CABVAULT_BUILD_DIR:-build}")"
mirror="${CABVAULT_DEBIAN_MIRROR:-http://deb.debian.org/debian}"

step() { echo "== $* ($(date +%T))"; }

tools/setup.sh package
step "package"
cmake --build "$build" --target Cabvault cabvault-cli cabvault_dry_clip cabvault_package_files
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
deb="$build/cabvault_${version}_amd64.deb"
rm -f "$deb"
(cd "$build" && cpack -G DEB > "$build/cpack.log") || { cat "$build/cpack.log"; exit 1; }
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"

step "contents"
# The files installed beside the programs, as the build lists them.
beside="$build/installed-beside-program.txt"
mapfile -t beside_program < "$beside"
echo "installed beside the programs: ${beside_program[*]}"
expected="$(mktemp)"
trap 'rm -f "$expected"' EXIT
{
  echo "/usr/bin/cabvault -> ../lib/cabvault/cabvault"
  echo "/usr/bin/cabvault-cli -> ../lib/cabvault/cabvault-cli"
  for f in cabvault cabvault-cli "${beside_program[@]}"; do echo "/usr/lib/cabvault/$f"; done
  echo /usr/share/applications/cabvault.desktop
  echo /usr/share/metainfo/cabvault.metainfo.xml
  for size in 16 24 32 48 64 128 256; do echo "/usr/share/icons/hicolor/${size}x${size}/apps/cabvault.png"; done
  echo /usr/share/man/man1/cabvault.1.gz
  echo /usr/share/man/man1/cabvault-cli.1.gz
  echo /usr/share/doc/cabvault/changelog.gz
  echo /usr/share/doc/cabvault/copyright
} | sort > "$expected"
# Files and links only: "./usr/bin/x -> target" becomes "/usr/bin/x -> target".
dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}\.//' | sort | diff -u "$expected" - \
  || { echo "The package's files differ from the layout (- expected, + found)."; exit 1; }
dpkg-deb -f "$deb" Depends

step "lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

step "Debian root"
root="$build/debian-root"
if [ ! -e "$root/.complete" ]; then
  rm -rf "$root"
  # The machine's own package cache saves downloading what it already holds.
  debootstrap --variant=minbase --cache-dir=/var/cache/apt/archives bookworm "$root" "$mirror" > "$build/debootstrap.log" \
    || { tail -20 "$build/debootstrap.log"; exit 1; }
  touch "$root/.complete"
fi
# Each check installs into a copy, so the kept root stays fresh.
run_root="$build/debian-root-run"
rm -rf "$run_root"
cp -a "$root" "$run_root"
cp "$deb" "$beside" "$run_root/tmp/"
# An IR for the installed tool to play the installed dry clip through.
tools/make-ir.py "$run_root/tmp/cab.wav"
cp /etc/resolv.conf "$run_root/etc/resolv.conf"

step "Xvfb"
displayfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$displayfile" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$expected" "$displayfile"' EXIT
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.1; done
display=":$(cat "$displayfile")"

step "install and run"
# In a mount namespace of its own, so the mounts go with it.
unshare --mount --propagation private bash -s "$run_root" "$(basename "$deb")" "$display" <<'INNER'
set -euo pipefail
root="$1"; deb="$2"; display="$3"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount --bind /var/cache/apt/archives "$root/var/cache/apt/archives"
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DISPLAY="$display" \
  DEBIAN_FRONTEND=noninteractive bash -s "$deb" <<'CHROOT'
set -euo pipefail
apt-get update -q > /tmp/apt.log
apt-get install -y -q --no-install-recommends "/tmp/$1" >> /tmp/apt.log || { tail -30 /tmp/apt.log; exit 1; }
echo "installed: $(dpkg-query -W cabvault)"
cd /root
cabvault-cli --version
CABVAULT_SIMULATED_PEDAL=1 cabvault-cli slots > /tmp/slots.txt
head -3 /tmp/slots.txt
grep -q "  2  factory  Factory Cab 02" /tmp/slots.txt
while read -r file; do
  [ -r "/usr/lib/cabvault/$file" ] || { echo "Not installed: /usr/lib/cabvault/$file"; exit 1; }
done < /tmp/installed-beside-program.txt
echo "installed beside the programs: $(sed 's|^|/usr/lib/cabvault/|' /tmp/installed-beside-program.txt | paste -sd ' ')"
cabvault-cli --match render /tmp/cab.wav /usr/lib/cabvault/DryGuitar.wav /tmp/heard.wav
[ -s /tmp/heard.wav ] || { echo "The render of the installed dry clip wrote nothing."; exit 1; }
echo "heard.wav: $(stat -c %s /tmp/heard.wav) bytes"
CABVAULT_SIMULATED_PEDAL=1 cabvault > /tmp/app.log 2>&1 &
echo "$!" > /tmp/app.pid
CHROOT
INNER

step "window"
app_pid="$(cat "$run_root/tmp/app.pid")"
found=""
for _ in $(seq 120); do
  kill -0 "$app_pid" 2>/dev/null || break
  if DISPLAY="$display" xdotool search --name "Cabvault for VT-60CX\+" > /dev/null 2>&1; then found=yes; break; fi
  sleep 0.5
done
# Still running a few seconds later: the window was not the last thing it did.
[ -n "$found" ] && sleep 3 && kill -0 "$app_pid" 2>/dev/null || found=""
kill "$app_pid" 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
[ -n "$found" ] || { echo "The installed application showed no window or did not keep running:"; cat "$run_root/tmp/app.log"; exit 1; }
echo "The installed application's window appeared."
rm -rf "$run_root"
