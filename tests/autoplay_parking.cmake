# The parking levels the autopilot parks, played headless one after another on one fresh store:
# each completes, none touches a hurdle, and the store then has them all unlocked. Levels 11 to
# 19 are left out: the autopilot does not yet get the bus through their narrow lanes and bays.
# Run: cmake -DBIN=busgame -DSTORE=path -P autoplay_parking.cmake
set(last 10)
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
foreach(level RANGE 0 ${last})
  execute_process(COMMAND ${BIN} autoplay parking --level ${level} --prefs ${STORE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT code EQUAL 0 OR NOT out MATCHES "level ${level}: completed")
    message(FATAL_ERROR "the autopilot did not park level ${level} (exit ${code})")
  endif()
endforeach()
execute_process(COMMAND ${BIN} prefs get LevelPark_Unlock --int --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE unlock ERROR_VARIABLE err)
string(STRIP "${unlock}" unlock)
math(EXPR want "${last} + 1")
if(NOT code EQUAL 0 OR NOT unlock STREQUAL "${want}")
  message(FATAL_ERROR "LevelPark_Unlock after the parking levels: '${unlock}' ${err}")
endif()
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
