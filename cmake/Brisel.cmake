# Shared build helpers: warnings, sanitizers, one library per subsystem folder.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)

add_library(brisel_options INTERFACE)
target_compile_options(brisel_options INTERFACE -Wall -Wextra)
target_compile_definitions(brisel_options INTERFACE GLM_FORCE_LEFT_HANDED GLM_ENABLE_EXPERIMENTAL)
target_include_directories(brisel_options INTERFACE ${PROJECT_SOURCE_DIR})
if(BRISEL_SANITIZE)
  string(REPLACE ";" "," _san "${BRISEL_SANITIZE}")
  target_compile_options(brisel_options INTERFACE -fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(brisel_options INTERFACE -fsanitize=${_san})
endif()

# The fuzz build instruments every library for libFuzzer and the sanitizers.
if(BRISEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BRISEL_FUZZ needs clang for libFuzzer")
  endif()
  target_compile_options(brisel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=all)
  target_link_options(brisel_options INTERFACE -fsanitize=address,undefined)
endif()

# brisel_library(NAME DIR [DEPS ...]): a static library from every .cpp under
# DIR (recursively, excluding DIR/lua which is the binder's own target and
# anything under a tests folder).
function(brisel_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${ex}/")
  endforeach()
  add_library(${name} STATIC ${_src})
  target_link_libraries(${name} PUBLIC brisel_options ${ARG_DEPS})
endfunction()

# brisel_tests(LABEL DIR DEPS... [EXCLUDE sub...]): one gtest executable per
# test folder (sub-folders included unless excluded).
function(brisel_tests label dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "${dir}/${ex}/")
  endforeach()
  if(NOT _src)
    return()
  endif()
  string(REPLACE "/" "_" _tname "${label}")
  set(target test_${_tname})
  add_executable(${target} ${_src})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(TARGET testsupport)
    target_link_libraries(${target} PRIVATE testsupport)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} TIMEOUT 120)
endfunction()
