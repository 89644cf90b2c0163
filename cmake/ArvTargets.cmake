# Helpers that keep every subsystem folder a static library of the same shape.

set(ARV_WARNINGS -Wall -Wextra -Wpedantic)
if(ARV_WERROR)
  list(APPEND ARV_WARNINGS -Werror)
endif()

if(ARV_SANITIZE)
  string(REPLACE ";" "," _arv_san "${ARV_SANITIZE}")
  add_compile_options(-fsanitize=${_arv_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${_arv_san})
endif()

# Applies the project's warnings to one target.
function(arv_warnings target)
  target_compile_options(${target} PRIVATE ${ARV_WARNINGS})
endfunction()

# arv_subsystem(NAME DEPS dep...) makes library arv_NAME from every .cpp in the current folder
# (subfolders included). Sources are globbed so that adding a file needs no CMake edit.
function(arv_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "${_ex}")
  endforeach()
  if(_srcs)
    add_library(arv_${name} STATIC ${_srcs})
    target_include_directories(arv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(arv_${name} PUBLIC ${ARG_DEPS})
    arv_warnings(arv_${name})
  else()
    add_library(arv_${name} INTERFACE)
    target_include_directories(arv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(arv_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# arv_test_program(NAME [DIR dir] LIBS lib... [LABELS label]) makes test_NAME from every .cpp in DIR
# (default: the current folder) and registers its cases with CTest.
function(arv_test_program name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;LABELS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  # The build's paths reach the tests as environment variables set by test_environment.cpp, since
  # CTest's ENVIRONMENT property cannot carry a list through gtest_discover_tests.
  add_executable(test_${name} ${_srcs} ${PROJECT_SOURCE_DIR}/tests/support/env/test_environment.cpp)
  target_compile_definitions(test_${name} PRIVATE
    ARV_TEST_ARVTOOL="$<TARGET_FILE:arvtool>"
    ARV_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ARV_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} arv_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  arv_warnings(test_${name})
  add_dependencies(test_${name} arvtool)
  # One label per program (a list would not survive gtest_discover_tests): the given one, such as
  # "threaded" for the ThreadSanitizer run, else the program's name.
  set(_label ${name})
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 _label)
  endif()
  gtest_discover_tests(test_${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${_label}
    DISCOVERY_TIMEOUT 60)
endfunction()

if(ARV_BUILD_FUZZ)
  # Coverage for the fuzzers must reach into every library they link.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
