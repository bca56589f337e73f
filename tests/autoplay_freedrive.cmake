# The free drive's four passenger routes driven headless in a row from launch on a fresh store,
# the scene entered through the mode page's free-drive control: each route's passengers board in
# its own lane and alight at its destination, one route after the other; on the way the bus takes
# in the coins and passes the checkpoints, and every coin is paid into the store.
# Run: cmake -DBIN=busgame -DSTORE=path -P autoplay_freedrive.cmake
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
execute_process(COMMAND ${BIN} autoplay freedrive --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the autopilot did not carry the four free-drive routes (exit ${code})")
endif()
set(number "[0-9]+\\.[0-9]")
string(REGEX MATCHALL "route [0-9]+: boarded at ${number} s, alighted at ${number} s, at its end at ${number} s of game time"
       lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 4 carried routes, found ${count}")
endif()
set(next 0)
set(last 0)
foreach(line ${lines})
  string(REGEX MATCH "route ([0-9]+): boarded at (${number}) s, alighted at (${number}) s, at its end at (${number}) s" _ "${line}")
  if(NOT CMAKE_MATCH_1 EQUAL next)
    message(FATAL_ERROR "route ${CMAKE_MATCH_1} played where route ${next} was due")
  endif()
  # each route boards after the one before has ended, and alights before it ends
  string(REPLACE "." "" boarded ${CMAKE_MATCH_2})
  string(REPLACE "." "" alighted ${CMAKE_MATCH_3})
  string(REPLACE "." "" ended ${CMAKE_MATCH_4})
  if(NOT boarded GREATER last OR NOT alighted GREATER boarded OR ended LESS alighted)
    message(FATAL_ERROR "route ${next} out of order: ${line}")
  endif()
  set(last ${ended})
  math(EXPR next "${next} + 1")
endforeach()
string(REGEX MATCH "4 of 4 routes carried \\(all routes played\\) in ${number} s of game time; FcoinScore ([0-9]+), checkpointScore ([0-9]+); coins (-?[0-9]+) -> (-?[0-9]+); entered through the menu"
       final "${out}")
if(NOT final)
  message(FATAL_ERROR "no final line with the counters, the scene entered through the menu")
endif()
set(coins ${CMAKE_MATCH_1})
set(checkpoints ${CMAKE_MATCH_2})
set(before ${CMAKE_MATCH_3})
set(after ${CMAKE_MATCH_4})
# The routes pass all the coin route's coins but the one west of the spawn, and its two
# checkpoints and two gates.
if(coins LESS 20 OR NOT checkpoints EQUAL 4)
  message(FATAL_ERROR "FcoinScore ${coins}, checkpointScore ${checkpoints}")
endif()
math(EXPR want "${before} + ${coins}")
if(NOT before EQUAL 0 OR NOT after EQUAL want)
  message(FATAL_ERROR "coins ${before} -> ${after}, expected 0 -> ${want}")
endif()
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
