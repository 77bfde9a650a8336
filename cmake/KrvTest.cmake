# What every test runs in: the offscreen platform with fonts at hand, and under
# the sanitizers their options (leaks checked, Qt's and fontconfig's own
# suppressed, a full stack for every finding).
set(KRV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu")
if(KRV_SANITIZE OR KRV_FUZZ)
  list(APPEND KRV_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1"
    # Quoted: the sanitizers' option parser ends a value at a blank, and the
    # checkout may lie in a folder whose name has one.
    "LSAN_OPTIONS=suppressions=\"${PROJECT_SOURCE_DIR}/tests/sanitize/lsan.supp\":print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# What a test and its folder's helpers are compiled with: the laid-out program
# folder, for tests that copy it, and the test folder's sources and build
# folder, for its fixtures.
function(krv_test_definitions target)
  target_compile_definitions(${target} PRIVATE
    KRV_APP_DIR="${KRV_APP_DIR}"
    KRV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    KRV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# krv_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A Qt Test executable run by CTest on the offscreen platform, with the laid-out
# program folder at hand for tests that copy it.
function(krv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  krv_test_definitions(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${KRV_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  add_dependencies(${name} app_layout)
endfunction()

# krv_test_folder(TESTS tst_a tst_b HELPERS helper_x.cpp helper_x.h LIBS lib1 lib2)
# One Qt Test executable for each tst_<name>.cpp of a test folder. The
# folder's helpers are built once, into a library of their own that every
# test of the folder links.
function(krv_test_folder)
  cmake_parse_arguments(F "" "" "TESTS;HELPERS;LIBS" ${ARGN})
  set(libs ${F_LIBS})
  if(F_HELPERS)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    add_library(${folder}_testhelpers STATIC ${F_HELPERS})
    target_link_libraries(${folder}_testhelpers PUBLIC Qt6::Test ${F_LIBS})
    target_include_directories(${folder}_testhelpers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    krv_test_definitions(${folder}_testhelpers)
    set(libs ${folder}_testhelpers)
  endif()
  foreach(t ${F_TESTS})
    krv_add_test(${t} SOURCES ${t}.cpp LIBS ${libs})
  endforeach()
endfunction()
