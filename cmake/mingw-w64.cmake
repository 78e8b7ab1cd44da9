# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads flavour).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TUMBRIX_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TUMBRIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TUMBRIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TUMBRIX_MINGW}-windres)

# Libraries and headers come from the MinGW tree (and the prefixes given), programs from here.
set(CMAKE_FIND_ROOT_PATH /usr/${TUMBRIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
