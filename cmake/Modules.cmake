# Helpers shared by every module directory.
#
#   tolvane_module(NAME <target> [DEPS <targets...>])
#     A static library of every *.cpp in the calling directory (not recursive).
#     Headers are included from the repository root: #include "runtime/core/EventLoop.h".
#
#   tolvane_tests(NAME <target> [DEPS <targets...>])
#     A GoogleTest executable of every *.cpp in the calling directory, registered with CTest.

function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wno-error=deprecated-declarations)
  # At -O2 and above GCC 12 reports std::string concatenation as overlapping copies (GCC bug
  # 105329) and comparisons of std::vector in ordered containers as over-reads; neither says
  # anything about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overread)
  endif()
  if(TOLVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

function(tolvane_sanitize target)
  if(TOLVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

function(tolvane_module)
  cmake_parse_arguments(M "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs} ${hdrs})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    tolvane_warnings(${M_NAME})
    tolvane_sanitize(${M_NAME})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

function(tolvane_tests)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  tolvane_warnings(${T_NAME})
  tolvane_sanitize(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600
    ENVIRONMENT "TOLVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLVANE_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# Adds every directory below this one that has a CMakeLists.txt (at any depth), in path order.
# Module directories hold one-line CMakeLists files and never call this themselves.
function(tolvane_subdirectories)
  file(GLOB_RECURSE lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()
