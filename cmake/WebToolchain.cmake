# Toolchain for the browser build: Debian's emscripten (em++ 3.1.6, clang 14).
#
# It wraps the toolchain file that the emscripten package ships and adds what
# that package needs to work from a plain `cmake --build`:
#  - em++ runs its JavaScript optimizer under node, which finds Debian's
#    node modules (acorn) only through NODE_PATH=/usr/share/nodejs;
#  - EM_CACHE, when set at configure time, is kept for every compile and link
#    so that headers and system libraries always come from the same cache.
# Programs link to .js (+ .wasm); Debian's em++ fails to write .html itself.

set(SR_EMSCRIPTEN_TOOLCHAIN "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake"
    CACHE FILEPATH "The toolchain file shipped by Debian's emscripten package")
if(NOT EXISTS "${SR_EMSCRIPTEN_TOOLCHAIN}")
  message(FATAL_ERROR "emscripten not found (${SR_EMSCRIPTEN_TOOLCHAIN}): "
                      "install Debian's emscripten package, or run scripts/test, which installs it")
endif()

set(_sr_node_path "/usr/share/nodejs")
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
  string(FIND "$ENV{NODE_PATH}" "/usr/share/nodejs" _sr_found)
  if(_sr_found EQUAL -1)
    set(_sr_node_path "/usr/share/nodejs:$ENV{NODE_PATH}")
  else()
    set(_sr_node_path "$ENV{NODE_PATH}")
  endif()
endif()
# The toolchain's own configure-time calls (em-config, compiler checks) see these too.
set(ENV{NODE_PATH} "${_sr_node_path}")

set(_sr_em_env env "NODE_PATH=${_sr_node_path}")
if(DEFINED ENV{EM_CACHE} AND NOT "$ENV{EM_CACHE}" STREQUAL "")
  list(APPEND _sr_em_env "EM_CACHE=$ENV{EM_CACHE}")
endif()
if(DEFINED ENV{EM_FROZEN_CACHE})
  list(APPEND _sr_em_env "EM_FROZEN_CACHE=$ENV{EM_FROZEN_CACHE}")
endif()
set(CMAKE_C_COMPILER_LAUNCHER ${_sr_em_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${_sr_em_env})
set(CMAKE_C_LINKER_LAUNCHER ${_sr_em_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${_sr_em_env})

include("${SR_EMSCRIPTEN_TOOLCHAIN}")

# The game uses exceptions; em++ turns them off unless asked at compile and
# link time. WebAssembly's own exception handling (every browser since 2021)
# instead of emscripten's JavaScript one: no call that may unwind goes
# through a JavaScript trampoline, and the program is 15% smaller.
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fwasm-exceptions")
