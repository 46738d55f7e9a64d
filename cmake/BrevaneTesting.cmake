# brevane_add_test(<name> SOURCES <files...> [LIBS <targets...>] [KEYRING]
#                  [POSTGRES | ONLY_POSTGRES] [LABELS <labels...>] [TIMEOUT <seconds>]
#                  [COST <seconds>])
#
# Adds a Qt Test executable and registers it with CTest. Every test runs on the offscreen Qt
# platform. KEYRING tests run inside a private D-Bus session with an unlocked gnome-keyring and a
# throw-away HOME, so they reach a real Secret Service without touching the user's keyring.
# POSTGRES tests of the game service run twice: as they are, on SQLite (label "sqlite"), and as
# <name>_pg beside a private PostgreSQL server (scripts/with-postgres, label "pg"), which their
# services then keep their data on. ONLY_POSTGRES tests run the second way only. Without
# PostgreSQL installed the "pg" runs are skipped. COST, about the seconds a test runs, lets a
# parallel CTest run without any earlier run's record (a fresh clone) start the long tests first
# instead of ending on one of them alone. The common headers come precompiled, of the
# kind that the libraries linked decide (cmake/BrevaneCommonHeaders.cmake).
#
# BREVANE_TEST_CODE_FLAGS are compiler options for the tests' own files only; the libraries they
# test keep the build's options. ./test compiles the tests' files at -O1 without debug information
# and the sanitizer build at -O0 (about a quarter less compile time each; a failure still names
# its file and line, which Qt Test's macros carry themselves).
set(BREVANE_TEST_CODE_FLAGS "" CACHE STRING "Compiler options for the tests' own files (for example -O1 -g0)")
function(brevane_test_code_options target)
  separate_arguments(flags UNIX_COMMAND "${BREVANE_TEST_CODE_FLAGS}")
  target_compile_options(${target} PRIVATE ${flags})
endfunction()

include(BrevaneCommonHeaders)
function(brevane_add_test name)
  cmake_parse_arguments(ARG "KEYRING;POSTGRES;ONLY_POSTGRES" "TIMEOUT;COST" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/app/tests")
  brevane_warnings(${name})
  brevane_test_code_options(${name})
  if("brevane_app" IN_LIST ARG_LIBS OR "brevane_plugins" IN_LIST ARG_LIBS)
    brevane_common_headers(${name} app)
  elseif("brevane_server_core" IN_LIST ARG_LIBS)
    brevane_common_headers(${name} server)
  else()
    brevane_common_headers(${name} core)
  endif()
  # Where no header of the test's declares a QObject, its mocs_compilation.cpp is empty, and
  # loading the precompiled header would be all of its compile time (about three seconds).
  set(headers ${ARG_SOURCES})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  if(NOT headers)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
                                TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
  if(ARG_POSTGRES OR ARG_ONLY_POSTGRES)
    add_test(NAME ${name}_pg COMMAND "${PROJECT_SOURCE_DIR}/scripts/with-postgres" $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_pg PROPERTIES
      ENVIRONMENT "${environment}"
      TIMEOUT ${ARG_TIMEOUT}
      COST ${ARG_COST}
      SKIP_RETURN_CODE 77
      LABELS "${ARG_LABELS};pg")
    if(ARG_ONLY_POSTGRES)
      return()
    endif()
    list(APPEND ARG_LABELS sqlite)
  endif()
  if(ARG_KEYRING)
    add_test(NAME ${name} COMMAND "${PROJECT_SOURCE_DIR}/scripts/with-keyring" $<TARGET_FILE:${name}>)
    list(APPEND ARG_LABELS keyring)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT ${ARG_TIMEOUT}
    COST ${ARG_COST}
    LABELS "${ARG_LABELS}")
endfunction()
