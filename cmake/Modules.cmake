# Helpers shared by every module directory.
#
#   tolvane_module(NAME <target> [DEPS <targets...>] [EXCLUDE <files...>])
#     A static library of every *.cpp in the calling directory (not recursive), but the
#     excluded files. Headers are included from the repository root:
#     #include "runtime/core/EventLoop.h". DEPS are the modules (and packages) that its own
#     files include, by plain target name; tolvane_check_modules() holds them to that.
#
#     Packages (names with "::") link PUBLIC only when a header of the module includes one of
#     their headers, else PRIVATE, so that they stay out of the users' interface.
#
#   tolvane_tests(NAME <target> [DEPS <targets...>] [FIXTURES <files...>] [SHARDS <n>] [COST <s>])
#     A GoogleTest executable of every *.cpp in the calling directory, registered with CTest
#     (as n tests <target>/0 .. <target>/n-1, each running its share of the tests, with SHARDS).
#     COST is about how many seconds one of its processes runs in the sanitizer build: without
#     timings of an earlier run (a fresh clone) ctest starts the costliest first, so that the
#     longest do not start last and leave the other jobs idle at the end.
#     PRECOMPILE names headers (from the repository root) that nearly every test file of the
#     directory reads, its fixture world above all: with TOLVANE_PCH they are parsed once for
#     the program, and every file of it then sees them.
#     FIXTURES are the bodies of the directory's shared fixtures: compiled once, into the static
#     library <target>_fixtures, which the executable links and other test directories may name
#     in their DEPS.

function(tolvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion
    -Wno-error=deprecated-declarations)
  # At -O2 and above GCC 12 reports std::string concatenation as overlapping copies (GCC bug
  # 105329), comparisons of std::vector in ordered containers as over-reads, and string copies
  # inlined at -O3 as copies past the largest object; none says anything about our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overread -Wno-stringop-overflow)
  endif()
  if(TOLVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# With TOLVANE_UNITY a target's files compile in batches of TOLVANE_UNITY_BATCH, each batch one
# translation unit: the headers they share are parsed once per batch. A file that misses an
# include can then lean on an earlier file of its batch; the builds without it (debug, the
# landing's) still compile every file alone.
function(tolvane_unity target)
  if(TOLVANE_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOLVANE_UNITY_BATCH})
  endif()
endfunction()

function(tolvane_sanitize target)
  if(TOLVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# Enters a library of the calling directory into the module graph that
# tolvane_check_modules() checks; tolvane_module() does so for its own.
function(tolvane_register_module name deps files)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(taken GLOBAL PROPERTY "TOLVANE_DIR_MODULE:${dir}")
  if(taken)
    message(FATAL_ERROR "${dir} is already module ${taken}; one module per directory")
  endif()
  set_property(GLOBAL PROPERTY "TOLVANE_DIR_MODULE:${dir}" ${name})
  set_property(GLOBAL APPEND PROPERTY TOLVANE_MODULES ${name})
  set_property(GLOBAL PROPERTY "TOLVANE_MODULE_DIR:${name}" ${dir})
  set_property(GLOBAL PROPERTY "TOLVANE_MODULE_DEPS:${name}" "${deps}")
  set_property(GLOBAL PROPERTY "TOLVANE_MODULE_FILES:${name}" "${files}")
endfunction()

# Names that a target links, to be checked once all are defined: each must be a target, so
# that a typo fails the configuration instead of turning into a linker flag.
function(tolvane_require_targets user)
  foreach(d ${ARGN})
    set_property(GLOBAL APPEND PROPERTY TOLVANE_LINKED "${user}>${d}")
  endforeach()
endfunction()

# The package targets whose headers an angle-bracket include names (empty for other headers).
function(tolvane_packages_of inc out)
  set(r)
  if(inc MATCHES "^boost/")
    set(r Boost::headers)
  elseif(inc MATCHES "^nlohmann/")
    set(r nlohmann_json::nlohmann_json)
  elseif(inc MATCHES "^curl/")
    # The HTTP client reads libcurl's headers alone and loads the library at run time.
    set(r CURL::libcurl tolvane_curl_headers)
  elseif(inc MATCHES "^openssl/")
    set(r OpenSSL::SSL OpenSSL::Crypto)
  elseif(inc STREQUAL "zlib.h")
    set(r ZLIB::ZLIB)
  elseif(inc STREQUAL "png.h")
    set(r PNG::PNG)
  elseif(inc STREQUAL "ft2build.h" OR inc MATCHES "^freetype/")
    set(r Freetype::Freetype)
  elseif(inc MATCHES "^SDL2/" OR inc STREQUAL "SDL.h")
    # The window module reads SDL2's headers alone and loads the library at run time.
    set(r SDL2::SDL2 tolvane_sdl2_headers)
  elseif(inc MATCHES "^dbus/")
    set(r tolvane_dbus_headers)
  endif()
  set(${out} "${r}" PARENT_SCOPE)
endfunction()
set(TOLVANE_KNOWN_PACKAGES Boost::headers nlohmann_json::nlohmann_json CURL::libcurl OpenSSL::SSL OpenSSL::Crypto
    ZLIB::ZLIB PNG::PNG Freetype::Freetype SDL2::SDL2)

# The packages that the files include with angle brackets.
function(tolvane_included_packages files out)
  set(r)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        tolvane_packages_of("${CMAKE_MATCH_1}" p)
        list(APPEND r ${p})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES r)
  set(${out} "${r}" PARENT_SCOPE)
endfunction()

function(tolvane_module)
  cmake_parse_arguments(M "" "NAME" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(x ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
    list(REMOVE_ITEM hdrs ${CMAKE_CURRENT_SOURCE_DIR}/${x})
  endforeach()
  tolvane_register_module(${M_NAME} "${M_DEPS}" "${srcs};${hdrs}")
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs} ${hdrs})
    target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    tolvane_included_packages("${hdrs}" exposed)
    foreach(d ${M_DEPS})
      if(d MATCHES "::" AND NOT d IN_LIST exposed)
        target_link_libraries(${M_NAME} PRIVATE ${d})
      else()
        target_link_libraries(${M_NAME} PUBLIC ${d})
      endif()
    endforeach()
    tolvane_warnings(${M_NAME})
    tolvane_sanitize(${M_NAME})
    tolvane_unity(${M_NAME})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()
endfunction()

function(_tolvane_test_target target pch)
  if(TOLVANE_PCH AND pch)
    # Every test reads GoogleTest and the same standard headers: parsed once per test program.
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <algorithm> <filesystem> <functional>
                              <map> <memory> <optional> <string> <vector>)
  endif()
  tolvane_warnings(${target})
  tolvane_sanitize(${target})
  tolvane_unity(${target})
endfunction()

function(tolvane_tests)
  cmake_parse_arguments(T "" "NAME;SHARDS;COST" "DEPS;FIXTURES;PRECOMPILE" ${ARGN})
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  tolvane_require_targets(${T_NAME} ${T_DEPS})
  set(links ${T_DEPS} test_support GTest::gtest GTest::gmock)
  if(T_FIXTURES)
    set(fixtures)
    foreach(f ${T_FIXTURES})
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
        message(FATAL_ERROR "${T_NAME}: no fixture file ${f}")
      endif()
      list(APPEND fixtures ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
    add_library(${T_NAME}_fixtures STATIC ${fixtures})
    target_link_libraries(${T_NAME}_fixtures PUBLIC ${links})
    # A few files: a header of their own to precompile would cost more than it saves.
    _tolvane_test_target(${T_NAME}_fixtures OFF)
    set(links ${T_NAME}_fixtures ${links})
  endif()
  add_executable(${T_NAME} ${srcs})
  target_link_libraries(${T_NAME} PRIVATE ${links} GTest::gtest_main)
  _tolvane_test_target(${T_NAME} ON)
  if(TOLVANE_PCH AND T_PRECOMPILE)
    list(TRANSFORM T_PRECOMPILE PREPEND ${PROJECT_SOURCE_DIR}/)
    target_precompile_headers(${T_NAME} PRIVATE ${T_PRECOMPILE})
  endif()
  set(env "TOLVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLVANE_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(NOT T_SHARDS OR T_SHARDS LESS 2)
    # A whole program that drives spawned clients and servers runs long under the sanitizers.
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 1500 COST ${T_COST} ENVIRONMENT "${env}")
    return()
  endif()
  # A long program runs as that many processes, each with its share of the tests (GoogleTest's
  # own sharding), so that ctest spreads it over its jobs.
  math(EXPR last "${T_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${T_NAME}/${i} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME}/${i} PROPERTIES TIMEOUT 600 COST ${T_COST}
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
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

# Holds the module graph to what the sources say, once every directory is added; any fault
# stops the configuration:
#   - a dependency that names no target (a typo, or a package target that was not found);
#   - a file that includes a header of another module that its module does not name in DEPS,
#     or of a directory that is no module;
#   - a module that names another module in DEPS but includes none of its headers;
#   - a cycle among the modules.
#   - an angle-bracket include of a known package's header (tolvane_packages_of) whose package
#     the module does not name, or a known package named that none of its files includes.
# Of quoted includes only those from the repository root count ("app/..." or "runtime/..."; a
# bare name is the file's own directory).
function(tolvane_check_modules)
  get_property(modules GLOBAL PROPERTY TOLVANE_MODULES)
  set(faults)
  foreach(m ${modules})
    get_property(deps GLOBAL PROPERTY "TOLVANE_MODULE_DEPS:${m}")
    get_property(dir GLOBAL PROPERTY "TOLVANE_MODULE_DIR:${m}")
    get_property(files GLOBAL PROPERTY "TOLVANE_MODULE_FILES:${m}")
    set(own_deps)
    foreach(d ${deps})
      if(NOT TARGET ${d})
        list(APPEND faults "${m} (${dir}) depends on ${d}, which is no target")
        continue()
      endif()
      get_property(d_dir GLOBAL PROPERTY "TOLVANE_MODULE_DIR:${d}")
      if(d_dir)
        list(APPEND own_deps ${d})
      endif()
    endforeach()
    set(used)
    foreach(f ${files})
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line ${lines})
        if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
          continue()
        endif()
        set(inc ${CMAKE_MATCH_1})
        get_filename_component(inc_dir ${inc} DIRECTORY)
        if(inc_dir STREQUAL "" OR inc_dir STREQUAL dir)
          continue()
        endif()
        if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${inc})
          continue()  # generated, or outside the tree
        endif()
        get_property(target GLOBAL PROPERTY "TOLVANE_DIR_MODULE:${inc_dir}")
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
        if(NOT target)
          list(APPEND faults "${rel} includes ${inc}, whose directory is no module")
        elseif(NOT target IN_LIST own_deps)
          list(APPEND faults "${rel} includes ${inc}, but ${m} does not depend on ${target}")
        else()
          list(APPEND used ${target})
        endif()
      endforeach()
    endforeach()
    foreach(d ${own_deps})
      if(NOT d IN_LIST used)
        list(APPEND faults "${m} depends on ${d} but includes none of its headers")
      endif()
    endforeach()
    set(used_packages)
    foreach(f ${files})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${f})
      file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
      foreach(line ${lines})
        if(NOT line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
          continue()
        endif()
        set(inc ${CMAKE_MATCH_1})
        tolvane_packages_of("${inc}" packages)
        if(NOT packages)
          continue()
        endif()
        set(named FALSE)
        foreach(p ${packages})
          if(p IN_LIST deps)
            set(named TRUE)
            list(APPEND used_packages ${p})
          endif()
        endforeach()
        if(NOT named)
          list(GET packages 0 first)
          list(APPEND faults "${rel} includes <${inc}>, but ${m} does not depend on ${first}")
        endif()
      endforeach()
    endforeach()
    foreach(d ${deps})
      if(d IN_LIST TOLVANE_KNOWN_PACKAGES AND NOT d IN_LIST used_packages)
        list(APPEND faults "${m} depends on ${d} but includes none of its headers")
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY "TOLVANE_MODULE_EDGES:${m}" "${own_deps}")
  endforeach()

  get_property(linked GLOBAL PROPERTY TOLVANE_LINKED)
  foreach(pair ${linked})
    string(REPLACE ">" ";" pair "${pair}")
    list(GET pair 0 user)
    list(GET pair 1 d)
    if(NOT TARGET ${d})
      list(APPEND faults "${user} links ${d}, which is no target")
    endif()
  endforeach()

  # Depth-first search; a module met again while still on the path closes a cycle.
  set(done)
  foreach(start ${modules})
    if(start IN_LIST done)
      continue()
    endif()
    set(path ${start})
    set(next_index 0)
    while(path)
      list(GET path -1 top)
      list(LENGTH path depth)
      get_property(edges GLOBAL PROPERTY "TOLVANE_MODULE_EDGES:${top}")
      get_property(i GLOBAL PROPERTY "TOLVANE_VISIT:${top}")
      if(NOT i)
        set(i 0)
      endif()
      list(LENGTH edges n)
      if(i LESS n)
        list(GET edges ${i} e)
        math(EXPR i "${i} + 1")
        set_property(GLOBAL PROPERTY "TOLVANE_VISIT:${top}" ${i})
        if(e IN_LIST path)
          list(FIND path ${e} at)
          list(SUBLIST path ${at} -1 cycle)
          list(APPEND cycle ${e})
          list(JOIN cycle " -> " text)
          list(APPEND faults "cycle: ${text}")
        elseif(NOT e IN_LIST done)
          list(APPEND path ${e})
        endif()
      else()
        list(APPEND done ${top})
        list(POP_BACK path)
      endif()
    endwhile()
  endforeach()

  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The module graph does not hold:\n  ${text}")
  endif()
endfunction()
