# The whole career played headless on a fresh store: every level completes, and the store then
# holds "Level_Unlock" 20. Run: cmake -DBIN=busgame -DSTORE=path -P autoplay_all.cmake
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
execute_process(COMMAND ${BIN} autoplay career --all --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the autopilot did not complete the career (exit ${code})")
endif()
execute_process(COMMAND ${BIN} prefs get Level_Unlock --int --prefs ${STORE}
                RESULT_VARIABLE code OUTPUT_VARIABLE unlock ERROR_VARIABLE err)
string(STRIP "${unlock}" unlock)
if(NOT code EQUAL 0 OR NOT unlock STREQUAL "20")
  message(FATAL_ERROR "Level_Unlock after the career: '${unlock}' ${err}")
endif()
file(REMOVE ${STORE} ${STORE}-wal ${STORE}-shm ${STORE}-frames)
