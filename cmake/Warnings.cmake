# Warnings apply to our own targets only; third-party headers come in as SYSTEM.
function(quorvia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  # A unity batch includes each source like a header, and GCC then warns of every file-local
  # type used in a member of another: the warning only means something between real headers.
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
