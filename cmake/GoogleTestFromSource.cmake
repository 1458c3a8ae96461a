# GoogleTest and GoogleMock for every build, native and cross alike, made from the sources that
# Debian's googletest package puts in /usr/src/googletest (FetchContent with SOURCE_DIR, so
# nothing is downloaded):
#
#   include(GoogleTestFromSource)
#   target_link_libraries(foo_tests PRIVATE GTest::gtest_main)
#   rivo_discover_gtests(foo_tests)
#
# Also includes CMake's GoogleTest module (gtest_discover_tests, ...). Our warnings-as-errors
# settings are a target of their own (rivo_warnings), so they never reach GoogleTest's code.

include_guard(GLOBAL)

set(RIVO_GOOGLETEST_SOURCE_DIR "/usr/src/googletest"
    CACHE PATH "GoogleTest sources (Debian's googletest package)")
if(NOT EXISTS "${RIVO_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${RIVO_GOOGLETEST_SOURCE_DIR}. "
                      "Install them with: tools/install-deps native")
endif()

include(FetchContent)
function(_rivo_add_googletest)
  # Seen by GoogleTest's own options only (function scope).
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  set(BUILD_GMOCK ON)
  set(INSTALL_GTEST OFF)
  set(BUILD_SHARED_LIBS OFF)
  set(gtest_force_shared_crt ON)
  if(WIN32)
    # GoogleTest has its own Win32 threading; keep winpthread out of it.
    set(gtest_disable_pthreads ON)
  endif()
  FetchContent_Declare(googletest SOURCE_DIR "${RIVO_GOOGLETEST_SOURCE_DIR}")
  FetchContent_MakeAvailable(googletest)
  foreach(target gtest gtest_main gmock gmock_main)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
      target_compile_options(${target} PRIVATE -w)  # its warnings are not ours to fix
    endif()
    if(NOT TARGET GTest::${target})  # GoogleTest makes them itself from 1.11 on
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endfunction()
_rivo_add_googletest()

include(GoogleTest)

# rivo_discover_gtests(<target> [gtest_discover_tests() options...] [LABELS label...])
#
# gtest_discover_tests() with defaults that suit cross builds too: the test list is read when
# ctest runs (so building needs no Wine and no display), and the first listing may take a while
# because it sets up the Wine prefix. Every discovered test gets the LABELS (they come last, also
# when written among the PROPERTIES), and the variables set in RIVO_TEST_ENVIRONMENT
# (NAME=VALUE...) and the fixtures in RIVO_TEST_FIXTURES where a build has them.
function(rivo_discover_gtests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS")
  # Each call lists its tests in a variable of its own (a target may be discovered several times,
  # with different filters).
  get_property(count GLOBAL PROPERTY rivo_discover_gtests_calls)
  math(EXPR count "${count} + 0 + 1")
  set_property(GLOBAL PROPERTY rivo_discover_gtests_calls ${count})
  set(list_name "rivo_discovered_tests_${count}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
                       TEST_LIST ${list_name} ${arg_UNPARSED_ARGUMENTS})
  # gtest_discover_tests() flattens the values of its PROPERTIES, so that LABELS "a;b" would give
  # the label a and a property named b. A file that CTest reads after the discovered tests sets
  # them instead, each value a list of its own; the build's environment and fixtures are added to
  # those the PROPERTIES name.
  set(properties "")
  if(arg_LABELS)
    string(APPEND properties " LABELS [==[${arg_LABELS}]==]")
  endif()
  foreach(property ENVIRONMENT FIXTURES_REQUIRED)
    if(property STREQUAL "ENVIRONMENT")
      set(values ${RIVO_TEST_ENVIRONMENT})
    else()
      set(values ${RIVO_TEST_FIXTURES})
    endif()
    list(FIND arg_UNPARSED_ARGUMENTS ${property} at)
    if(values AND at GREATER -1)
      math(EXPR at "${at} + 1")
      list(GET arg_UNPARSED_ARGUMENTS ${at} given)
      list(APPEND values ${given})
    endif()
    if(values)
      string(APPEND properties " ${property} [==[${values}]==]")
    endif()
  endforeach()
  if(properties STREQUAL "")
    return()
  endif()
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties_${count}.cmake")
  file(WRITE "${file}"
       "if(${list_name})\n"
       "  set_tests_properties(\${${list_name}} PROPERTIES${properties})\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
