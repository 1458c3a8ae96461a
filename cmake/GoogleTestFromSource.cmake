# Makes GoogleTest and GoogleMock available as the imported-style targets
#   GTest::gtest  GTest::gtest_main  GTest::gmock  GTest::gmock_main
# and includes CMake's GoogleTest module (gtest_discover_tests, ...).
#
#   include(GoogleTestFromSource)
#   add_executable(foo_tests foo_tests.cpp)
#   target_link_libraries(foo_tests PRIVATE GTest::gmock GTest::gtest_main)
#   rivo_discover_gtests(foo_tests)
#
# Native builds use the installed package (Debian's libgtest-dev /
# libgmock-dev) when find_package(GTest) finds it. Cross builds, or native
# builds without the package, compile GoogleTest from the sources that
# Debian's googletest package puts in /usr/src/googletest (override with
# -DRIVO_GOOGLETEST_SOURCE_DIR=...). The sources are built as static
# libraries with the project's warnings-as-errors settings switched off for
# them: third-party code must not break our build over a new warning.
#
# Sets RIVO_GTEST_FROM_SOURCE to ON or OFF.

include_guard(GLOBAL)

set(RIVO_GOOGLETEST_SOURCE_DIR "/usr/src/googletest"
    CACHE PATH "GoogleTest source tree used when no installed package is used")

# Removes warnings-as-errors switches from a target's own compile options
# (copied from the directory's add_compile_options() when it was created).
function(_rivo_gtest_relax_warnings target)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(_aliased ${target} ALIASED_TARGET)
  if(_aliased)
    set(target ${_aliased})
  endif()
  get_target_property(_opts ${target} COMPILE_OPTIONS)
  if(_opts)
    list(FILTER _opts EXCLUDE REGEX "^(-Werror(=.*)?|-pedantic-errors|/WX)$")
    set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "${_opts}")
  endif()
  set_property(TARGET ${target} PROPERTY COMPILE_WARNING_AS_ERROR OFF)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Silence its warnings altogether; they are not ours to fix.
    target_compile_options(${target} PRIVATE -w)
  endif()
endfunction()

function(_rivo_add_googletest_from_source)
  if(NOT EXISTS "${RIVO_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR
      "GoogleTest sources not found in ${RIVO_GOOGLETEST_SOURCE_DIR}. "
      "Install them with: apt-get install googletest "
      "(or pass -DRIVO_GOOGLETEST_SOURCE_DIR=<path>).")
  endif()

  # Variables set here are seen by the subdirectory only (function scope).
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  set(BUILD_SHARED_LIBS OFF)
  set(gtest_force_shared_crt ON)
  set(gtest_build_tests OFF)
  set(gtest_build_samples OFF)
  set(gmock_build_tests OFF)
  if(WIN32)
    # GoogleTest has its own Win32 threading; keep winpthread out of it.
    set(gtest_disable_pthreads ON)
  endif()
  # Its option() calls must keep the values set above (its own
  # cmake_minimum_required() would otherwise reset the policy to OLD).
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  set(CMAKE_WARN_DEPRECATED OFF)
  foreach(_var CMAKE_C_FLAGS CMAKE_CXX_FLAGS)
    string(REGEX REPLACE "(^| )(-Werror(=[^ ]*)?|-pedantic-errors|/WX)( |$)" " " ${_var} "${${_var}}")
  endforeach()
  add_subdirectory("${RIVO_GOOGLETEST_SOURCE_DIR}"
                   "${CMAKE_BINARY_DIR}/_deps/googletest-build" EXCLUDE_FROM_ALL)

  foreach(_t gtest gtest_main gmock gmock_main)
    _rivo_gtest_relax_warnings(${_t})
    if(TARGET ${_t} AND NOT TARGET GTest::${_t})
      add_library(GTest::${_t} ALIAS ${_t})
    endif()
  endforeach()
endfunction()

set(RIVO_GTEST_FROM_SOURCE ON)
if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest CONFIG QUIET)
  if(GTest_FOUND AND TARGET GTest::gtest AND TARGET GTest::gtest_main
     AND TARGET GTest::gmock AND TARGET GTest::gmock_main)
    set(RIVO_GTEST_FROM_SOURCE OFF)
  endif()
endif()

if(RIVO_GTEST_FROM_SOURCE)
  if(NOT TARGET GTest::gtest)
    _rivo_add_googletest_from_source()
  endif()
  message(STATUS "GoogleTest: built from ${RIVO_GOOGLETEST_SOURCE_DIR}")
else()
  message(STATUS "GoogleTest: installed package ${GTest_DIR}")
endif()

include(GoogleTest)

# rivo_discover_gtests(<target> [gtest_discover_tests() options...])
#
# gtest_discover_tests() with defaults that suit cross builds: the test list
# is read when ctest runs (so building needs no Wine and no display) and
# the first run may take a while because it sets up the Wine prefix.
function(rivo_discover_gtests target)
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 300
      ${ARGN})
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()
