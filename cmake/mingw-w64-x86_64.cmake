# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model).
#
#   cmake -S . -B build-win -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win
#   tools/wine-session ctest --test-dir build-win --output-on-failure
#
# Programs are linked with -static, so an .exe/.scr needs only DLLs that ship
# with Windows (no libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll).
# Set RIVO_MINGW_STATIC=OFF to link the MinGW runtime dynamically instead.
#
# Test programs run under Wine through tools/wine-run (CMAKE_CROSSCOMPILING_EMULATOR),
# which needs the X display that tools/wine-session provides.
#
# Packages: g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
#           binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev; wine wine64 xvfb
#           to run the tests.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RIVO_MINGW_TRIPLET x86_64-w64-mingw32)

# The -posix compilers provide std::thread, std::mutex and friends; the
# -win32 flavour of GCC 12 does not.
find_program(RIVO_MINGW_CC NAMES ${RIVO_MINGW_TRIPLET}-gcc-posix)
find_program(RIVO_MINGW_CXX NAMES ${RIVO_MINGW_TRIPLET}-g++-posix)
find_program(RIVO_MINGW_RC NAMES ${RIVO_MINGW_TRIPLET}-windres)
if(NOT RIVO_MINGW_CC OR NOT RIVO_MINGW_CXX OR NOT RIVO_MINGW_RC)
  message(FATAL_ERROR
    "MinGW-w64 cross compilers not found (${RIVO_MINGW_TRIPLET}-gcc-posix, "
    "${RIVO_MINGW_TRIPLET}-g++-posix, ${RIVO_MINGW_TRIPLET}-windres). Install them with:\n"
    "  tools/install-deps windows")
endif()

set(CMAKE_C_COMPILER "${RIVO_MINGW_CC}")
set(CMAKE_CXX_COMPILER "${RIVO_MINGW_CXX}")
set(CMAKE_RC_COMPILER "${RIVO_MINGW_RC}")

# Headers, libraries and packages come from the MinGW sysroot only; build
# tools (code generators, Python, ...) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${RIVO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

option(RIVO_MINGW_STATIC "Link libgcc, libstdc++ and winpthread statically" ON)
if(RIVO_MINGW_STATIC)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
  set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
endif()

# `ctest`, try_run() and gtest_discover_tests() run target programs through
# Wine. Several test binaries in one build share the prefix
# <build dir>/wineprefix (see tools/wine-run).
get_filename_component(_rivo_tools_dir "${CMAKE_CURRENT_LIST_DIR}/../tools" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${_rivo_tools_dir}/wine-run"
    CACHE FILEPATH "Runs cross-built programs under Wine")
