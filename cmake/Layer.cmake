# A layer is one static library made of every source file in its folder (new files join on the next
# build without touching CMake). A layer with no sources yet is an interface library so that the
# layers above it can already name it.
function(glassworks_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${name}/*.cpp")
  if(srcs)
    add_library(gw_${name} STATIC ${srcs})
    target_include_directories(gw_${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(gw_${name} PUBLIC ${L_DEPS})
  else()
    add_library(gw_${name} INTERFACE)
    target_include_directories(gw_${name} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(gw_${name} INTERFACE ${L_DEPS})
  endif()
endfunction()
