#!/usr/bin/env bash
# Makes the screenshots of this folder again with the game's own window front end, played without
# a display: `make.sh [BUSGAME]` (default: the optimised build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
game=${1:-$here/../../build/default/busgame}
shot() { "$game" play --screenshot "$here/$1" "${@:2}" >/dev/null; }
shot startup.png --frames 60
shot intro.png --level 0 --frames 700
shot driving.png --level 0 --frames 1100 --keys "$here/driving.keys"
shot fuel-dialogue.png --level 1 --frames 1520 --keys "$here/fuel.keys"
shot fuel-offer.png --level 1 --frames 1960 --keys "$here/fuel.keys"
echo "screenshots written to $here"
