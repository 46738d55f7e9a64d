# brevane_unity_build(<target>)
#
# Compiles <target>'s files in batches, each batch one compiler run, when BREVANE_UNITY_BUILD is on:
# the Qt, QCoro and JSON headers that every file includes are then read once per batch instead of
# once per file, which is most of a cold build's time. A file whose file-local names clash with
# another's is taken out of the batches with the source property SKIP_UNITY_BUILD_INCLUSION.
#
# In a batch every file but the first counts as a header to GCC, so a coroutine frame holding a
# file-local type would trip -Wsubobject-linkage, a warning about types in headers; it is off for
# batched targets (a file-local type is still local to its batch).
function(brevane_unity_build target)
  if(BREVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()
