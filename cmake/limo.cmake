# The standard and library headers nearly every file reads, parsed once a target instead of once a file.
set(LIMO_COMMON_HEADERS <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <mutex> <optional> <string> <string_view> <unordered_map> <vector> <fmt/format.h>)

# limo_module(NAME DIR DEPS...): a static library of every .cpp in DIR, headers included as "DIR/x.h".
function(limo_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE limo_warnings)
    target_precompile_headers(${name} PRIVATE ${LIMO_COMMON_HEADERS})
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
  target_precompile_headers(${name} PRIVATE ${LIMO_COMMON_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "LIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LIMO_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
