# brevane_add_test(<name> SOURCES <files...> [LIBS <targets...>] [KEYRING] [LABELS <labels...>]
#                  [TIMEOUT <seconds>])
#
# Adds a Qt Test executable and registers it with CTest. Every test runs on the offscreen Qt
# platform. KEYRING tests run inside a private D-Bus session with an unlocked gnome-keyring and a
# throw-away HOME, so they reach a real Secret Service without touching the user's keyring.
function(brevane_add_test name)
  cmake_parse_arguments(ARG "KEYRING" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
  brevane_warnings(${name})
  if(ARG_KEYRING)
    add_test(NAME ${name} COMMAND "${PROJECT_SOURCE_DIR}/scripts/with-keyring" $<TARGET_FILE:${name}>)
    list(APPEND ARG_LABELS keyring)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software"
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABELS}")
endfunction()
