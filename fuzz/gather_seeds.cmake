# Gathers the fuzz targets' seeds from the source tree into OUT, one folder per target:
#   content    the game's scene and template files, and the scenarios' own content scenes
#   tiled_map  the game's maps
#   scenario   every scenario script
#   cmake -DSOURCE=<source tree> -DOUT=<folder> -P gather_seeds.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DSOURCE=<source tree> -DOUT=<folder> -P gather_seeds.cmake")
endif()

function(gather target)
  file(REMOVE_RECURSE ${OUT}/${target})
  file(MAKE_DIRECTORY ${OUT}/${target})
  file(GLOB_RECURSE found ${ARGN})
  if(NOT found)
    message(FATAL_ERROR "no seeds for ${target}")
  endif()
  foreach(file ${found})
    # content/scenes/menu.json -> content_scenes_menu.json: the name tells where it came from.
    file(RELATIVE_PATH rel ${SOURCE} ${file})
    string(REPLACE "/" "_" flat ${rel})
    file(COPY_FILE ${file} ${OUT}/${target}/${flat})
  endforeach()
endfunction()

gather(content ${SOURCE}/content/scenes/*.json ${SOURCE}/content/templates/*.json
       ${SOURCE}/tests/scenarios/*/content/scenes/*.json)
gather(tiled_map ${SOURCE}/content/maps/*.tmj)
gather(scenario ${SOURCE}/tests/scenarios/*.scn)
