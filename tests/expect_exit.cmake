# Runs `busgame sim SCRIPT` and passes when it exits with CODE.
execute_process(COMMAND ${BIN} sim ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL ${CODE})
  message(FATAL_ERROR "expected exit ${CODE}, got ${rc}")
endif()
