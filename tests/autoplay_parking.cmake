# The twenty parking levels played headless on a fresh store, one after another through the
# level-complete popup's next-level button as a player goes: each completes (none touches a
# hurdle: a touched one fails the level), each unlocks the next, and the store then holds
# "LevelPark_Unlock" 20. With -DBUS=n the store first holds "SelectedBus" n: the levels are parked
# with that bus (the default one otherwise).
# Run: cmake -DBIN=busgame -DSTORE=path [-DBUS=n] -P autoplay_parking.cmake
set(levels 20)
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
if(DEFINED BUS)
  execute_process(COMMAND ${BIN} prefs --prefs ${STORE} set SelectedBus ${BUS} --int
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "could not choose bus ${BUS}: ${out}${err}")
  endif()
endif()
execute_process(COMMAND ${BIN} autoplay parking --all --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the autopilot did not park every level (exit ${code})")
endif()
if(out MATCHES "level [0-9]+: failed")
  message(FATAL_ERROR "a parking level failed")
endif()
string(REGEX MATCHALL "level [0-9]+: completed[^\n]*unlock [0-9]+ -> [0-9]+" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL levels)
  message(FATAL_ERROR "expected ${levels} completed levels, found ${count}")
endif()
set(want 0)
foreach(line ${lines})
  string(REGEX MATCH "level ([0-9]+): .*unlock ([0-9]+) -> ([0-9]+)" _ "${line}")
  math(EXPR next "${want} + 1")
  if(NOT CMAKE_MATCH_1 EQUAL want OR NOT CMAKE_MATCH_2 EQUAL want OR NOT CMAKE_MATCH_3 EQUAL next)
    message(FATAL_ERROR "expected level ${want} to unlock ${want} -> ${next}: ${line}")
  endif()
  set(want ${next})
endforeach()
execute_process(COMMAND ${BIN} prefs get LevelPark_Unlock --int --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE unlock ERROR_VARIABLE err)
string(STRIP "${unlock}" unlock)
if(NOT code EQUAL 0 OR NOT unlock STREQUAL "${levels}")
  message(FATAL_ERROR "LevelPark_Unlock after the parking levels: '${unlock}' ${err}")
endif()
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
