# Copies the fixed files into the program folder. The settings file is
# written by the designer itself, so an existing one is left as it is.
foreach(folder projects database master distribute/package/support system printed)
  file(MAKE_DIRECTORY ${DEST}/${folder})
endforeach()
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f ${files})
  if(f STREQUAL "korveldb.ini" AND EXISTS ${DEST}/${f})
    continue()
  endif()
  get_filename_component(dir ${DEST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC}/${f} ${DEST}/${f} ONLY_IF_DIFFERENT)
endforeach()
