# Cross-builds for 64-bit Windows with Debian's MinGW-w64 toolchain.
#
# The posix thread model gives std::thread and std::mutex; linking statically
# leaves only the system's own DLLs to ship. MINGW_PREFIX names the folder the
# libraries were built into (windows/build_prefix.sh).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# try_compile projects read the toolchain file again, without the cache.
if(NOT MINGW_PREFIX AND DEFINED ENV{TOSKAVEL_MINGW_PREFIX})
  set(MINGW_PREFIX $ENV{TOSKAVEL_MINGW_PREFIX})
endif()
if(MINGW_PREFIX)
  set(ENV{TOSKAVEL_MINGW_PREFIX} ${MINGW_PREFIX})
  set(CMAKE_FIND_ROOT_PATH ${MINGW_PREFIX} /usr/${MINGW_TRIPLET})
  set(ENV{PKG_CONFIG_LIBDIR} ${MINGW_PREFIX}/lib/pkgconfig:${MINGW_PREFIX}/share/pkgconfig)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
  set(wxWidgets_CONFIG_EXECUTABLE ${MINGW_PREFIX}/bin/wx-config)
else()
  set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
endif()
# Only static libraries are built, so pkg-config must name their own needs too.
set(PKG_CONFIG_ARGN --static)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests built for Windows run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine_run.sh)
