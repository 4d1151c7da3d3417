# The web build (emcmake, from tools/web/build.sh): the libraries from tools/web/deps.sh's
# cache and the page's link settings. Everything else is the desktop build unchanged.
set(GAME_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly libraries built by tools/web/deps.sh")
set(WEB_LIB "${GAME_WEB_DEPS}/lib")
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf freetype sqlite3 yaml-cpp)
  if(NOT EXISTS "${WEB_LIB}/lib${lib}.a")
    message(FATAL_ERROR "no ${WEB_LIB}/lib${lib}.a: run tools/web/deps.sh and pass its prefix as GAME_WEB_DEPS")
  endif()
endforeach()

# The game's script libraries are linked whole; CMake knows how only for desktop linkers.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# The data is packaged at /data (tools/web/build.sh).
set(GAME_DATA_ROOT "/data")

# Imported include folders would be -isystem, which ranks below the SDL 1 headers emcc puts
# on the system path: plain -I makes ours win.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)

# By path: a bare -lSDL2_mixer makes emcc look for a port to download.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${WEB_LIB}/libSDL2_ttf.a;${WEB_LIB}/libfreetype.a;${WEB_LIB}/libSDL2_image.a;${WEB_LIB}/libSDL2_mixer.a;${WEB_LIB}/libSDL2.a")
add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLITE PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${WEB_LIB}/libsqlite3.a")
add_library(yaml-cpp INTERFACE IMPORTED)
set_target_properties(yaml-cpp PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GAME_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${WEB_LIB}/libyaml-cpp.a")

# Line breaking: built from its Debian source when the archive had it (tools/web/deps.sh);
# without it the game is told by GAME_HAS_UNIBREAK=0 and must break lines by itself.
add_library(unibreak INTERFACE)
if(EXISTS "${WEB_LIB}/libunibreak.a")
  target_include_directories(unibreak INTERFACE "${GAME_WEB_DEPS}/include")
  target_link_libraries(unibreak INTERFACE "${WEB_LIB}/libunibreak.a")
  target_compile_definitions(unibreak INTERFACE GAME_HAS_UNIBREAK=1)
else()
  message(WARNING "no ${WEB_LIB}/libunibreak.a: the web build breaks lines without libunibreak")
  target_compile_definitions(unibreak INTERFACE GAME_HAS_UNIBREAK=0)
endif()

# Warnings this compiler has and the desktop's has not, or code kept for other systems (a
# Linux-only helper): shown, not fatal, so the web build does not break on them first.
add_compile_options(-Wno-error=unused-function -Wno-error=potentially-evaluated-expression)

# The game and yaml-cpp throw and catch; emcc's default turns every throw into an abort.
# The libraries' way (tools/web/deps.sh): both sides of a throw must agree.
if(EXISTS "${WEB_LIB}/exceptions.flag")
  file(STRINGS "${WEB_LIB}/exceptions.flag" GAME_WEB_EXCEPTIONS LIMIT_COUNT 1)
endif()
if(NOT GAME_WEB_EXCEPTIONS)
  set(GAME_WEB_EXCEPTIONS "-fexceptions")
endif()
add_compile_options(${GAME_WEB_EXCEPTIONS})
add_link_options(${GAME_WEB_EXCEPTIONS})

set(WEB_DIR "${CMAKE_SOURCE_DIR}/tools/web")
add_link_options(
  # Smallest code: the page is downloaded on a phone's link.
  -Oz
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  # SDL's audio asks for a helper that starts audio on the first touch (tools/web/library.js).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=game_web_helpers
  "SHELL:--js-library ${WEB_DIR}/library.js"
  "SHELL:--pre-js ${WEB_DIR}/pre.js")
# htons and ntohs: the socket emulation that libc's getifaddrs pulls in calls them from
# JavaScript, and this emcc does not keep them by itself. Nothing else is exported from the
# page players get; tools/web/build.sh also wraps it so that nothing is global.
set(WEB_EXPORTS "_main,_htons,_ntohs")
# The game target is made later, in app/; the test page's program beside it has the play-
# script hook (app/PageHook.cpp) that the page test drives.
function(game_web_targets)
  set_property(TARGET game APPEND PROPERTY LINK_DEPENDS "${WEB_DIR}/library.js;${WEB_DIR}/pre.js")
  target_link_options(game PRIVATE "-sEXPORTED_FUNCTIONS=${WEB_EXPORTS}")
  add_executable(game_test ${CMAKE_SOURCE_DIR}/app/Main.cpp ${CMAKE_SOURCE_DIR}/app/PageHook.cpp)
  target_link_libraries(game_test PRIVATE app_whole apptools)
  set_property(TARGET game_test APPEND PROPERTY LINK_DEPENDS "${WEB_DIR}/library.js;${WEB_DIR}/pre.js")
  target_link_options(game_test PRIVATE "-sEXPORTED_FUNCTIONS=${WEB_EXPORTS},_game_run_line,_game_last_pointer,_game_heap_used"
    "-sEXPORTED_RUNTIME_METHODS=ccall,FS,HEAP8")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL game_web_targets)
