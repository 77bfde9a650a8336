# Copies the fixed files into the program folder. The settings file is
# written by the designer itself, so an existing one is left as it is; the
# folders of the users' projects, databases, packages and printed records
# are made when missing and never written into.
foreach(folder projects database master distribute/package/support system printed)
  file(MAKE_DIRECTORY ${DEST}/${folder})
endforeach()
set(files
  korveldb.ini KRVDesign.chm KRVUser.chm
  master/dao350mast.dll master/dbpreview.ini master/msvcrt40mast.dll master/setup1mast.exe
  master/setupmast.exe master/setupmast.lst master/st6unstmast.exe)
foreach(f ${files})
  if(f STREQUAL "korveldb.ini" AND EXISTS ${DEST}/${f})
    continue()
  endif()
  get_filename_component(dir ${DEST}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${SRC}/${f} ${DEST}/${f} ONLY_IF_DIFFERENT)
endforeach()

# The cabinet maker goes into the package under the name the packager runs.
file(COPY_FILE ${MAKECAB} ${DEST}/master/makecab.exe ONLY_IF_DIFFERENT)
file(CHMOD ${DEST}/master/makecab.exe PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${DIRECTIVES} ${DEST}/master/project1mast.ddf ONLY_IF_DIFFERENT)
# The package ships the user program's help file from master/, the same file
# the program folder's own user program opens.
file(COPY_FILE ${SRC}/KRVUser.chm ${DEST}/master/KRVUser.chm ONLY_IF_DIFFERENT)

# This platform has no system folder of runtime files; the package carries
# stand-ins of our own under the names its setup list expects.
include(${CMAKE_CURRENT_LIST_DIR}/runtimefiles.cmake)
foreach(f ${KRV_RUNTIME_FILES})
  if(NOT EXISTS ${DEST}/system/${f})
    file(WRITE ${DEST}/system/${f}
         "Korvel DataBase distribution package: a stand-in for the runtime file ${f}.\r\n")
  endif()
endforeach()

# The package ships the user program from master/, under the name its setup
# list gives it, without the debug information the program folder's own copy
# keeps for developers: every Create compresses it into a cabinet.
if(NOT EXISTS ${DEST}/master/KRVUser.exe OR ${USERPROGRAM} IS_NEWER_THAN ${DEST}/master/KRVUser.exe)
  execute_process(COMMAND ${STRIP} --strip-all -o ${DEST}/master/KRVUser.exe.tmp ${USERPROGRAM}
                  RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "cannot strip ${USERPROGRAM} into ${DEST}/master")
  endif()
  file(RENAME ${DEST}/master/KRVUser.exe.tmp ${DEST}/master/KRVUser.exe)
endif()
