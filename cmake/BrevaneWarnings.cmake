# Warnings are errors on the project's own targets.
function(brevane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
                                           -Wno-error=deprecated-declarations)
  # GCC 12's flow analysis under the sanitizers reports std::optional<QString> members as possibly
  # uninitialised where they are not; the ordinary build keeps the warning as an error.
  if(BREVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
