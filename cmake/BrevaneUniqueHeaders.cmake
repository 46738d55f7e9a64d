# brevane_check_unique_headers(<folder>)
#
# Fails the configuration when two headers below <folder> (tests excluded) share a file name.
# Qt's generated QML type registration includes each registered header by its bare file name, so
# two headers of one name would resolve to whichever folder comes first on the include path.
function(brevane_check_unique_headers folder)
  # The App's own CONFIGURE_DEPENDS glob over these files re-runs the check when one is added.
  file(GLOB_RECURSE headers "${folder}/*.h")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative "${folder}" "${header}")
    if(relative MATCHES "(^|/)tests/")
      continue()
    endif()
    get_filename_component(name "${header}" NAME)
    string(MAKE_C_IDENTIFIER "${name}" key)
    if(DEFINED _brevane_header_${key})
      message(FATAL_ERROR "Two headers below ${folder} are named ${name}: "
                          "${_brevane_header_${key}} and ${relative}. Header names must be unique "
                          "there, because the QML type registration includes headers by file name.")
    endif()
    set(_brevane_header_${key} "${relative}")
  endforeach()
endfunction()
