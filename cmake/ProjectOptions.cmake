# Sanitizers apply to everything we compile (our code and the tests alike);
# warnings are errors only in our own targets, never in system headers.
if(LRB_SANITIZE)
  set(LRB_SANITIZER_FLAGS
      -fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero
      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${LRB_SANITIZER_FLAGS})
  add_link_options(${LRB_SANITIZER_FLAGS})
endif()
# ThreadSanitizer cannot join AddressSanitizer: it has a build folder of its own.
if(LRB_TSAN)
  if(LRB_SANITIZE)
    message(FATAL_ERROR "LRB_TSAN and LRB_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

function(lrb_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# One folder, one library: the sources of the calling folder (not of its
# subfolders) become the library named after the folder's path below src/
# (src/model/forms is lrb_model_forms), linked to LINKS. A file dropped into the
# folder joins it. A folder without sources yet is an interface library, so
# that the folders above it can name it already.
function(lrb_folder_library)
  cmake_parse_arguments(arg "" "" "LINKS" ${ARGN})
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "lrb_${path}")
  file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h *.ui *.qrc)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    lrb_strict_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
  set_target_properties(${name} PROPERTIES LRB_FOLDER "${path}")
  set_property(GLOBAL APPEND PROPERTY LRB_FOLDER_LIBRARIES ${name})
endfunction()

# The folders whose headers the library `target` may include: those of the
# folder libraries it links, directly or through others.
function(lrb_linked_folders target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  set(folders)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      get_target_property(folder ${link} LRB_FOLDER)
      if(folder)
        lrb_linked_folders(${link} below)
        list(APPEND folders ${folder} ${below})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Writes one line per folder library to `file`: its folder, then the folders it
# may include from, as the link lines say.
function(lrb_write_layers file)
  get_property(libraries GLOBAL PROPERTY LRB_FOLDER_LIBRARIES)
  set(text "")
  foreach(library IN LISTS libraries)
    get_target_property(folder ${library} LRB_FOLDER)
    lrb_linked_folders(${library} below)
    string(REPLACE ";" " " below "${below}")
    string(APPEND text "${folder} ${below}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
