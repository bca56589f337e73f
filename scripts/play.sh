#!/usr/bin/env bash
# Builds the game and starts it in its window. Without a display it says so, and shows the game
# instead: the autopilot plays career level 0 without a display and pictures of its key moments
# go into a folder it names (BUSGAME_SHOTS, default busgame-demo).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh default
game=build/default/busgame
if [ "$#" -gt 0 ] || [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec "$game" play "$@"
fi
"$game" play || true  # says in one line that there is no display and what to do
out=${BUSGAME_SHOTS:-busgame-demo}
echo "Playing a headless demonstration instead: the autopilot drives career level 0."
"$game" play --demo "$out" --level 0
echo "The pictures of the demonstration are in $out/"
