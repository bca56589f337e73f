# Installs the build into a fresh prefix, builds a program of our own against the installed
# package and runs it on the installed content.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DSOURCE=<consumer dir> -DGENERATOR=<generator>
#         -DTYPE=<build type> -DCXX=<compiler> -P install.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(file bin/busgame share/busgame/content/game.json include/busgame/host/object.h
             include/busgame/game/register_game.h)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/consumer -G ${GENERATOR}
                        -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_BUILD_TYPE=${TYPE}
                        -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program against the installed package does not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/consumer RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program against the installed package does not build")
endif()
execute_process(COMMAND ${WORK}/consumer/consumer ${WORK}/prefix/share/busgame/content
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "scene [0-9]+")
  message(FATAL_ERROR "the program against the installed package failed (${rc}): ${out}")
endif()
# The installed command finds its content beside it.
execute_process(COMMAND ${WORK}/prefix/bin/busgame validate RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed busgame does not validate its content: ${out}")
endif()
message("installed, built against and played: ${out}")
