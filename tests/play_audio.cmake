# `busgame play --audio-out FILE --frames 240` writes four seconds of the game's sound from launch
# as a 16-bit stereo WAV at 22050 Hz: silence while the start-up page waits, then the main menu's
# music; the same again on a second run.
#   cmake -DBIN=<busgame> -DOUT=<file.wav> -P play_audio.cmake
file(REMOVE ${OUT})
execute_process(COMMAND ${BIN} play --audio-out ${OUT} --frames 240 RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "expected exit 0, got ${rc}")
endif()
# 44 bytes of header, then 4 s x 22050 frames x 4 bytes.
file(SIZE ${OUT} size)
if(NOT size EQUAL 352844)
  message(FATAL_ERROR "${OUT}: ${size} bytes, not the 352844 of four seconds")
endif()
file(READ ${OUT} header LIMIT 44 HEX)
if(NOT header MATCHES "^52494646.*57415645666d7420100000000100020022560000")
  message(FATAL_ERROR "${OUT}: not a 16-bit stereo 22050 Hz WAV header: ${header}")
endif()
file(READ ${OUT} first OFFSET 44 LIMIT 88200 HEX)
if(first MATCHES "[1-9a-f]")
  message(FATAL_ERROR "${OUT}: the first second (the start-up page) is not silent")
endif()
file(READ ${OUT} last OFFSET 264644 LIMIT 88200 HEX)
if(NOT last MATCHES "[1-9a-f]")
  message(FATAL_ERROR "${OUT}: the last second (the main menu's music) is silent")
endif()
# The sound follows the game's frames, not the clock: a second run writes the same samples.
execute_process(COMMAND ${BIN} play --audio-out ${OUT}.again.wav --frames 240 RESULT_VARIABLE rc
                OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${OUT}.again.wav
                RESULT_VARIABLE differ)
if(NOT rc EQUAL 0 OR NOT differ EQUAL 0)
  message(FATAL_ERROR "a second run wrote other samples (exit ${rc})")
endif()
