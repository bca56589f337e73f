# The save stores some pictures start from, shared by make.sh and make-3d.sh (sourced, with $game
# set): `stores DIR` makes DIR/parking.sqlite and DIR/seasonal.sqlite.
stores() {
  local p
  # A parking course: the parking mode unlocked and its third level chosen.
  p="$1/parking.sqlite"
  "$game" prefs set Parking --int 1 --prefs "$p" >/dev/null
  "$game" prefs set LevelPark_Number --int 2 --prefs "$p" >/dev/null
  "$game" prefs set LevelPark_Unlock --int 2 --prefs "$p" >/dev/null
  # The seasonal pumpkin level at night: the seasonal mode unlocked and that level chosen.
  p="$1/seasonal.sqlite"
  "$game" prefs set free --int 1 --prefs "$p" >/dev/null
  "$game" prefs set Level_Number_H --int 7 --prefs "$p" >/dev/null
  "$game" prefs set Level_Unlock_H --int 7 --prefs "$p" >/dev/null
}
