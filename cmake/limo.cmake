# The standard and library headers nearly every file reads. They are precompiled once a build, not once a
# target: every module reuses the copy of limo_module_pch, every test the copy of limo_test_pch (gtest's and
# gmock's added), and the tests that link the window that of limo_window_test_pch (its libraries' flags change
# what the system headers say, so a copy made without them would not be valid).
set(LIMO_COMMON_HEADERS <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <unordered_map> <vector> <fmt/format.h>)
set(LIMO_TEST_HEADERS ${LIMO_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# limo_pch(NAME HEADERS... DEPS...): a target of one empty file that only makes the precompiled HEADERS for
# others to reuse. A target reusing it must be compiled with the same flags and definitions: DEPS gives the
# host the libraries whose usage requirements those targets have.
function(limo_pch name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only this target's precompiled header is used.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} limo_warnings)
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

limo_pch(limo_module_pch HEADERS ${LIMO_COMMON_HEADERS} DEPS fmt::fmt)

# limo_module(NAME DIR DEPS...): a static library of every .cpp in DIR, headers included as "DIR/x.h".
function(limo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE limo_warnings)
    target_precompile_headers(${name} REUSE_FROM limo_module_pch)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# limo_tests(NAME DEPS...): one test binary of every *_test.cpp in the current folder.
function(limo_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} limo_test_support GTest::gtest_main GTest::gmock limo_warnings)
  limo_test_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LIMO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# limo_test_pch(TARGET): TARGET, a test binary, reuses the precompiled test headers that fit its flags.
function(limo_test_pch target)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if(limo_render IN_LIST deps)
    target_precompile_headers(${target} REUSE_FROM limo_window_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM limo_test_pch)
  endif()
endfunction()
