# The browser build (emcmake, through ./dev.sh web): the same targets the native build finds on the
# machine, made from the libraries web/build.sh compiled to WebAssembly into GLASSWORKS_WEB_PREFIX, and
# the page's link: WebGL 2, the shipped assets preloaded, saves in IndexedDB.
set(GLASSWORKS_WEB_PREFIX "" CACHE PATH "Where web/build.sh installed SDL2, FreeType and SQLite for the browser")
set(GLASSWORKS_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page, its script, wasm and data go")
if(NOT GLASSWORKS_WEB_PREFIX OR NOT EXISTS "${GLASSWORKS_WEB_PREFIX}/include/sqlite3.h")
  message(FATAL_ERROR "The browser build needs its libraries first: run ./dev.sh web")
endif()
set(prefix "${GLASSWORKS_WEB_PREFIX}")

# Exceptions pass through nlohmann/json's parser; WebAssembly's own are smaller and faster than the
# JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# web/build.sh compiles SDL2 without its own build files, so there is no package to find.
add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")

add_library(Freetype::Freetype STATIC IMPORTED)
set_target_properties(Freetype::Freetype PROPERTIES IMPORTED_LOCATION "${prefix}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/freetype2")

# Header-only; the prefix holds links to the machine's copies.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include")
set(STB_INCLUDE_DIR "${prefix}/include/stb")

# OpenGL ES 3.0 is WebGL 2: the headers come with the toolchain, the rest is a link setting.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
set_target_properties(PkgConfig::GLES PROPERTIES INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

# The shipped data sits at /assets in the page's file system, preloaded with it.
set(GLASSWORKS_ASSET_DIR "/assets")

# The game's executable as the page loads it: glassworks.js, .wasm and .data beside index.html.
function(glassworks_web_page target)
  set(web "${CMAKE_SOURCE_DIR}/web")
  # SDL's audio calls these from JavaScript (the toolchain's own SDL port would ask for them itself).
  # Named in a file: a '$' on the link line would meet the shell.
  set(funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
  file(WRITE "${funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${GLASSWORKS_WEB_SITE}")
  target_link_options(${target} PRIVATE
    # Memory grows with the tables and render targets; the start is what the home screen needs.
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_glassworks_web_state"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs}"
    "--pre-js=${web}/pre.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")
  # The data file is made at the link: a changed asset links again.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/pre.js" ${assets})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web}/index.html" "${GLASSWORKS_WEB_SITE}/index.html")
endfunction()

# The shims of engine/Compat.h against the standard's behaviour, run under node by ./dev.sh web-test.
add_executable(glassworks_compat_test "${CMAKE_SOURCE_DIR}/web/CompatTest.cpp")
target_include_directories(glassworks_compat_test PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_options(glassworks_compat_test PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
