# What every test runs in: the offscreen platform with fonts at hand, and under
# the sanitizers their options (leaks checked, Qt's and fontconfig's own
# suppressed, a full stack for every finding).
set(KRV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu")
if(KRV_SANITIZE OR KRV_FUZZ)
  list(APPEND KRV_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitize/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# krv_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
# A Qt Test executable run by CTest on the offscreen platform, with the laid-out
# program folder at hand for tests that copy it.
function(krv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    KRV_APP_DIR="${KRV_APP_DIR}"
    KRV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    KRV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${KRV_TEST_ENVIRONMENT}"
    TIMEOUT 300)
  if(TARGET app_layout)
    add_dependencies(${name} app_layout)
  endif()
endfunction()
