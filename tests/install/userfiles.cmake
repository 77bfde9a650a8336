# Lays out a program folder, puts there what a user makes and changes, lays
# it out again, then cleans its build folder: each time every one of the
# user's files must still be there as the user left it.

# check(<condition words...> BECAUSE <message>)
function(check)
  cmake_parse_arguments(C "" "" "BECAUSE" ${ARGN})
  if(NOT (${C_UNPARSED_ARGUMENTS}))
    message(FATAL_ERROR "${C_BECAUSE}")
  endif()
endfunction()

function(lay_out dest)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${SRC} -DDEST=${dest} -DMAKECAB=${MAKECAB}
                          -DDIRECTIVES=${DIRECTIVES} -DUSERPROGRAM=${USERPROGRAM} -DSTRIP=${STRIP}
                          -P ${LAYOUT_SCRIPT}
                  RESULT_VARIABLE rc)
  check(rc EQUAL 0 BECAUSE "the layout script failed (${rc})")
  execute_process(COMMAND ${KRVLAYOUT} ${dest} RESULT_VARIABLE rc)
  check(rc EQUAL 0 BECAUSE "krvlayout failed (${rc})")
endfunction()

file(REMOVE_RECURSE ${WORK})
set(build ${WORK}/build)
set(app ${build}/app)
lay_out(${app})
foreach(f KRVUser.chm korveldb.ini dbdesmaster.mdb master/KRVUser.exe master/makecab.exe)
  check(EXISTS ${app}/${f} BECAUSE "the layout made no ${f}")
endforeach()

# What a user makes and changes.
set(userfiles
  projects/mine.dbd database/mine.mdb database/mine.dbd database/picture.bmp
  distribute/mine/setup.lst printed/mine-record-1.pdf korveldb.ini dbdesmaster.mdb)
foreach(f ${userfiles})
  get_filename_component(dir ${app}/${f} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${app}/${f} "made by the user: ${f}\n")
endforeach()
# Things of the build's own, which the clean removes.
file(WRITE ${build}/CMakeCache.txt "a build file\n")
file(MAKE_DIRECTORY ${build}/bin)

function(check_userfiles when)
  foreach(f ${userfiles})
    check(EXISTS ${app}/${f} BECAUSE "${when}: ${f} is gone")
    file(READ ${app}/${f} text)
    check(text STREQUAL "made by the user: ${f}\n" BECAUSE "${when}: ${f} was replaced")
  endforeach()
endfunction()

lay_out(${app})
check_userfiles("after a second layout")

execute_process(COMMAND bash ${CLEAN_SCRIPT} ${build} RESULT_VARIABLE rc)
check(rc EQUAL 0 BECAUSE "the clean script failed (${rc})")
check_userfiles("after the clean")
foreach(f CMakeCache.txt bin app/KRVUser.chm app/master app/system)
  check(NOT EXISTS ${build}/${f} BECAUSE "the clean left ${f}")
endforeach()
lay_out(${app})
check_userfiles("after the clean and a layout")

# The package's copy of the user program: no debug sections, and it starts.
execute_process(COMMAND readelf -S --wide ${APP}/master/KRVUser.exe OUTPUT_VARIABLE sections RESULT_VARIABLE rc)
check(rc EQUAL 0 BECAUSE "readelf cannot read ${APP}/master/KRVUser.exe")
check(NOT sections MATCHES "[.]debug_" BECAUSE "${APP}/master/KRVUser.exe carries debug sections")
execute_process(COMMAND readelf -S --wide ${APP}/KRVUser OUTPUT_VARIABLE sections)
check(sections MATCHES "[.]debug_info" BECAUSE "the program folder's own KRVUser lost its debug information")
# Started from a copy of the program folder, it is still running when it is
# stopped: it did not fail to load or crash on its way to its first window.
file(COPY ${APP}/ DESTINATION ${WORK}/run)
file(COPY_FILE ${APP}/master/KRVUser.exe ${WORK}/run/KRVUser)
execute_process(COMMAND ${WORK}/run/KRVUser TIMEOUT 5 RESULT_VARIABLE rc ERROR_VARIABLE err)
check(rc MATCHES "timeout" BECAUSE "the stripped user program did not keep running: ${rc} ${err}")
