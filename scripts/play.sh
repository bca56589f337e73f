#!/usr/bin/env bash
# Builds the game and starts it in its window. Without a display it says so, and shows what the
# game looks like instead: pictures of the start-up and of the first career level, played without
# a display, in a folder it names (BUSGAME_SHOTS, default busgame-screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
game=build/default/busgame
if [ "$#" -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec "$game" play "$@"
fi
"$game" play || true  # says in one line that there is no display and what to do
out=${BUSGAME_SHOTS:-busgame-screenshots}
mkdir -p "$out"
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
# The engine started, then a few seconds down the street.
printf '850 click 1079 461\n860 down Up\n' >"$keys"
"$game" play --screenshot "$out/startup.png" --frames 60 >/dev/null
"$game" play --level 0 --screenshot "$out/career-level-0-intro.png" --frames 700 >/dev/null
"$game" play --level 0 --screenshot "$out/career-level-0-driving.png" --frames 1000 \
  --keys "$keys" >/dev/null
echo "Without a display the game was played headless instead: its pictures are in $out/"
