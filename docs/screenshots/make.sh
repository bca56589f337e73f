#!/usr/bin/env bash
# Makes the screenshots of this folder again with the game's own window front end, played without
# a display: `make.sh [BUSGAME]` (default: the optimised build). The first ones are a player's
# keys played by `busgame play --screenshot`; the stop scene and the level end come from the
# autopilot's demonstration (`busgame play --demo`), which drives the whole route.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../../build/default/busgame}
shot() { "$game" play --screenshot "$here/$1" "${@:2}" >/dev/null; }
shot startup.png --frames 60
shot menu-daily-reward.png --frames 280
shot menu-opening.png --frames 380 --keys "$here/menu.keys"
shot menu-modes.png --frames 480 --keys "$here/menu.keys"
shot menu-career-levels.png --frames 580 --keys "$here/menu.keys"
shot menu-garage.png --frames 890 --keys "$here/menu.keys"
shot menu-gift-calendar.png --frames 1080 --keys "$here/menu.keys"
shot intro.png --level 0 --frames 700
shot driving.png --level 0 --frames 1100 --keys "$here/driving.keys"
shot fuel-dialogue.png --level 1 --frames 1520 --keys "$here/fuel.keys"
shot fuel-offer.png --level 1 --frames 1960 --keys "$here/fuel.keys"
# Free drive: the menu's way in, then the bus down a street of coins to a gated corner.
shot free-drive.png --frames 2940 --keys "$here/free-drive.keys"
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
. "$here/stores.sh"
stores "$demo"
# A parking course: a store with the parking mode unlocked and its third level chosen, then the
# menu's way in.
shot parking.png --frames 1750 --keys "$here/parking.keys" --prefs "$demo/parking.sqlite"
# The seasonal pumpkin level at night: a store with the seasonal mode unlocked and that level
# chosen, then the menu's way in.
shot seasonal.png --frames 3320 --keys "$here/seasonal.keys" --prefs "$demo/seasonal.sqlite"
"$game" play --demo "$demo" --level 0 >/dev/null
cp "$demo/3-stop-scene.png" "$here/stop-scene.png"
cp "$demo/5-level-complete.png" "$here/level-complete.png"
echo "screenshots written to $here"
