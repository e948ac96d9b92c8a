# One library per folder: every .cpp/.h directly in DIR (not in subfolders)
# belongs to it. A folder without sources yet becomes an interface target so
# that the layering can be declared before the code exists.
set(TBX_WARNINGS -Wall -Wextra)

include(${CMAKE_CURRENT_LIST_DIR}/TbxPrecompiled.cmake)

# Unity builds: a library's sources are compiled a few at a time in one
# translation unit each, which pays the fixed cost of a compiler run (the
# precompiled header, Qt's headers, the start) once per batch instead of once
# per file. The batch stays small so that touching one source rebuilds only a
# handful. -DTBX_UNITY_BUILD=OFF builds each source alone. A file-scope name
# that clashes with a sibling's shows only in the unity build: give such
# names the file's own prefix.
option(TBX_UNITY_BUILD "Compile each library's sources in small batches" ON)
set(TBX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity translation unit")

# tbx_unity(TARGET): TARGET's sources are built in unity batches.
function(tbx_unity target)
  if(TBX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TBX_UNITY_BATCH_SIZE})
  endif()
endfunction()

function(tbx_add_library name dir)
  file(GLOB _sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h ${CMAKE_SOURCE_DIR}/${dir}/*.qrc)
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  tbx_precompiled_kind(_kind ${ARGN})
  if(_cpp)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/${dir})
    target_link_libraries(${name} PUBLIC ${ARGN})
    target_compile_options(${name} PRIVATE ${TBX_WARNINGS})
    tbx_precompile(${name} ${_kind})
    tbx_unity(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/${dir})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
  set_property(GLOBAL APPEND PROPERTY TBX_LIBRARIES ${name})
  if(_kind STREQUAL "gui")
    set_property(GLOBAL APPEND PROPERTY TBX_GUI_LIBRARIES ${name})
  endif()
endfunction()
