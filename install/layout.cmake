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
set(runtime_files msvbvm60.dll oleaut32.dll olepro32.dll asycfilt.dll stdole2.tlb comcat.dll
    msjet35.dll msjter35.dll msjint35.dll vbajet32.dll expsrv.dll msrd2x35.dll msrepl35.dll
    vb5db.dll msscript.ocx mscomctl.ocx mscomct2.ocx comdlg32.ocx msadodc.ocx msstdfmt.dll
    itss.dll itircl.dll hh.exe vb6stkit.dll hhctrl.ocx)
foreach(f ${runtime_files})
  if(NOT EXISTS ${DEST}/system/${f})
    file(WRITE ${DEST}/system/${f}
         "Korvel DataBase distribution package: a stand-in for the runtime file ${f}.\r\n")
  endif()
endforeach()
