# Fails when a source includes one of our headers by a path ("common/dao/x.h"
# or "../x.h") instead of its bare name. Each library puts only its own folder
# on its users' include path; a path written into an include could still reach
# a higher layer's folder through a lower one (common/ holds dao/ and runtime/),
# so bare names are the rule that keeps the layers apart. Run by CTest with
# -DROOT=<source folder>.
if(NOT IS_DIRECTORY "${ROOT}/common")
  message(FATAL_ERROR "ROOT must name the source folder")
endif()
set(sources "")
foreach(folder common appwindows designer dataentry designfiles adminstart userstart programs tools tests bench)
  file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
set(found "")
foreach(f ${sources})
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]*/")
  foreach(l ${lines})
    string(APPEND found "${f}: ${l}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Include our headers by their bare names:\n${found}")
endif()
