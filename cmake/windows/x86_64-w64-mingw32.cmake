# Cross-compiles for Windows x86-64 with Debian's MinGW-w64 (the POSIX
# thread model of g++-mingw-w64-x86-64-posix, so that std::thread works),
# and runs the programs (tests, examples) under Wine through wine.sh, with a
# Wine prefix of the build's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(ZARVO_ORVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZARVO_ORVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZARVO_ORVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ZARVO_ORVEL_MINGW}-windres)
set(ZARVO_ORVEL_MINGW_ROOT /usr/${ZARVO_ORVEL_MINGW})

# The C++ run time's DLLs, which every program of the build loads: the
# compiler's own (libstdc++, libgcc) and the thread library's.
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE zarvo_libstdcxx_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(zarvo_compiler_dlls "${zarvo_libstdcxx_dll}" DIRECTORY)
set(ZARVO_ORVEL_RUNTIME_DLL_DIRS
  "${zarvo_compiler_dlls}:${ZARVO_ORVEL_MINGW_ROOT}/lib")

find_program(ZARVO_ORVEL_WINE NAMES wine64 wine
  PATHS /usr/lib/wine NO_CACHE REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${CMAKE_CURRENT_LIST_DIR}/wine.sh;${CMAKE_BINARY_DIR}/wine-prefix;${ZARVO_ORVEL_RUNTIME_DLL_DIRS};${ZARVO_ORVEL_WINE}")

# Found for the target only: MinGW's own root, and any a project adds (a
# prefix the library was installed into, say).
list(APPEND CMAKE_FIND_ROOT_PATH ${ZARVO_ORVEL_MINGW_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
