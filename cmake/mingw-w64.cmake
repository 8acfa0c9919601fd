# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix-thread compilers, whose
# std::thread and std::mutex work). The libraries built for Windows (scripts/windows-engine.sh) are
# found under the folders of NORRWISP_WINDOWS_DEPS (an environment variable, so that CMake's own
# test compilations see it too); programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(DEFINED ENV{NORRWISP_WINDOWS_DEPS})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{NORRWISP_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime (libgcc, libstdc++, winpthread) goes into every program and the DLL, so nothing but
# Windows' own DLLs has to be found beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

find_program(NORRWISP_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NORRWISP_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NORRWISP_WINE})
endif()
