#!/usr/bin/env bash
# Makes the 3D view's pictures of this folder and its clip again: `make-3d.sh [BUSGAME]` (default:
# the optimised build). The game draws them with OpenGL on a virtual X display (xvfb-run, Mesa's
# software rasteriser: no GPU needed), on the same key scripts as make.sh's top-down pictures;
# the stop scene and the clip come from the autopilot's demonstration of career level 0. The
# clip is an animated WebP made with img2webp and cwebp (Debian's `webp` package).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../../build/default/busgame}
# The clip: every 4th frame (15 a second) of the demonstration for 6 seconds from frame 2040
# (the second stage's drive, on the way to the drop-off), 640 pixels wide.
every=4 clip_from=2040 clip_seconds=6 clip_width=640

missing=
for tool in xvfb-run img2webp cwebp; do command -v "$tool" >/dev/null || missing=1; done
if [[ -n $missing ]]; then
  echo "make-3d.sh needs xvfb-run and the webp tools: apt-get install xvfb webp" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# `busgame play --view 3d ARGS` on a virtual display; fails unless the 3D view really drew.
play3d() {
  LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24' \
    "$game" play --view 3d "$@" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; return 1; }
  grep -q '^busgame play: 3D view on OpenGL' "$work/out.txt" ||
    { echo "make-3d.sh: the 3D view did not run:" >&2; cat "$work/out.txt" >&2; return 1; }
}
shot() { play3d --screenshot "$here/$1" "${@:2}"; }

. "$here/stores.sh"
stores "$work"
# The menu's garage page with its bus (the menus have no 3D camera yet: the top-down picture
# stands in for them, the same as menu-garage.png).
shot 3d-menu.png --frames 890 --keys "$here/menu.keys"
shot 3d-parking.png --frames 1750 --keys "$here/parking.keys" --prefs "$work/parking.sqlite"
shot 3d-night.png --frames 3320 --keys "$here/seasonal.keys" --prefs "$work/seasonal.sqlite"
# The demonstration: its drive and its stop scene (the pick-up scene's camera), and every 4th
# frame of it for the clip.
play3d --demo "$work/demo" --level 0 --frames-out "$work/frames" --every "$every"
cp "$work/demo/2-driving.png" "$here/3d-driving.png"
cp "$work/demo/3-stop-scene.png" "$here/3d-stop-scene.png"

# The clip's frames made smaller (lossless), then one animated WebP of them.
frames=()
for ((f = clip_from; f < clip_from + 60 * clip_seconds; f += every)); do
  png=$(printf '%s/frames/frame-%06d.png' "$work" "$f")
  [[ -f $png ]] || { echo "make-3d.sh: the demonstration ended before frame $f" >&2; exit 1; }
  cwebp -quiet -lossless -resize "$clip_width" 0 "$png" -o "$work/$f.webp"
  frames+=("$work/$f.webp")
done
img2webp -loop 0 -lossy -q 60 -m 6 -d $((1000 * every / 60)) "${frames[@]}" \
  -o "$here/3d-clip.webp" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
echo "3D pictures and 3d-clip.webp ($(du -k "$here/3d-clip.webp" | cut -f1) KB) written to $here"
