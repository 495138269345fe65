# Sanitizers apply to everything we compile (our code and the tests alike);
# warnings are errors only in our own targets, never in system headers.
if(LRB_SANITIZE)
  set(LRB_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero
      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${LRB_SANITIZER_FLAGS})
  add_link_options(${LRB_SANITIZER_FLAGS})
endif()

function(lrb_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Collects the sources of one folder (not recursive).
function(lrb_glob_sources out folder)
  file(GLOB found CONFIGURE_DEPENDS
       ${folder}/*.cpp ${folder}/*.h ${folder}/*.ui ${folder}/*.qrc)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
