# Helpers shared by every folder of the tree.

# Most of a file's compile time goes to parsing the same standard, Qt and
# test framework headers. They are parsed once per tree into a precompiled
# header that every library (and one that every test program) reuses; a
# file still includes what it uses. Each header is built by a target of its
# own with the flags of those that reuse it: the compiler takes a header
# only where the definitions it was made with match (else it warns and
# parses the headers as before), so it gets Qt's headers without the
# QT_GUI_LIB and like definitions that linking Qt adds and only some
# targets have, but with QT_NO_DEBUG and Qt's position-independent code,
# which all of them have and Qt reads.
option(TAVEX_PCH "Precompile the common headers once for every target" ON)
function(tavex_precompile name kind)
  if(NOT TAVEX_PCH)
    return()
  endif()
  set(holder tavex_pch_${kind})
  if(NOT TARGET ${holder})
    if(kind STREQUAL "tests")
      add_executable(${holder} ${PROJECT_SOURCE_DIR}/cmake/TavexTestPch.cpp)
      # Qt's library by its file: linked, but without its definitions.
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock $<TARGET_FILE:Qt6::Core>)
      set(header ${PROJECT_SOURCE_DIR}/cmake/TavexTestPch.h)
      tavex_test_flags(${holder})
    else()
      add_library(${holder} STATIC ${PROJECT_SOURCE_DIR}/cmake/TavexPch.cpp)
      set(header ${PROJECT_SOURCE_DIR}/cmake/TavexPch.h)
    endif()
    target_include_directories(${holder} PRIVATE $<TARGET_PROPERTY:Qt6::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${holder} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(${holder} PRIVATE $<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_OPTIONS>)
    target_precompile_headers(${holder} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endif()
  target_precompile_headers(${name} REUSE_FROM ${holder})
endfunction()

# tavex_add_library(<name> SOURCES ... [LIBS ...])
# A static library whose headers are reached from the repository root
# (<platform/win/CString.h>, <utility/QVXXmlString.h>).
function(tavex_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  list(FILTER ARG_SOURCES INCLUDE REGEX "\\.cpp$")
  if(NOT ARG_SOURCES)
    # A folder whose first sources have not arrived yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  tavex_precompile(${name} library)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# Test files cost most of the build: each parses the same heavy headers
# (GoogleTest, Qt) and instantiates the same templates. A test program
# compiles its files a few at a time in one unit (a file's names in an
# anonymous namespace must not clash with a neighbour's), and in the plain
# build at -O1 with line tables only: the code under test keeps the tree's
# own flags.
option(TAVEX_UNITY_TESTS "Compile the files of a test program in batches" ON)
set(TAVEX_UNITY_TEST_BATCH 4 CACHE STRING "Files in one batch of a test program")
# The compile flags of a test program (and of the target building their
# shared precompiled header).
function(tavex_test_flags name)
  if(TAVEX_UNITY_TESTS)
    # gcc takes a file included into the unit for a header, and warns of
    # every test whose fixture sits in an anonymous namespace.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
endfunction()
function(tavex_fast_test_build name)
  if(TAVEX_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TAVEX_UNITY_TEST_BATCH})
  endif()
  tavex_test_flags(${name})
  tavex_precompile(${name} tests)
endfunction()

# tavex_add_tests(<name> [GUI] [TSAN] SOURCES ... [LIBS ...])
# One GoogleTest program per folder. The shared main gives every test a
# fresh TAVEX_HOME and the offscreen Qt platform; GUI gives it a QApplication.
# TSAN puts the whole program into the thread sanitizer suite (label "tsan").
function(tavex_add_tests name)
  cmake_parse_arguments(ARG "GUI;TSAN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set(main tavex_testmain)
  if(ARG_GUI)
    set(main tavex_testmain_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} GTest::gtest GTest::gmock)
  tavex_fast_test_build(${name})
  set(labels)
  if(ARG_TSAN)
    list(APPEND labels LABELS tsan)
    set_property(GLOBAL APPEND PROPERTY TAVEX_TSAN_PROGRAMS ${name})
  endif()
  # A real-window test drives its program by keys and pointer at the pace a
  # user would; it books several slots so a parallel run leaves it the time.
  # It also starts before the short tests: a fresh tree has no timings
  # for ctest to order by, and a long test begun last holds the suite.
  if(name MATCHES "xvfb")
    list(APPEND labels PROCESSORS 4 COST 100)
  endif()
  if(labels)
    set(labels PROPERTIES ${labels})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    ${labels}
    DISCOVERY_TIMEOUT 60)
endfunction()

# tavex_tsan_tests(<test program> <gtest filter>)
# Puts the tests of a program that the filter names ("Suite.*:Other.Name")
# into the thread sanitizer suite: they carry the CTest label "tsan", and
# the target tsan_tests builds their program.
function(tavex_tsan_tests name filter)
  set_property(GLOBAL APPEND PROPERTY TAVEX_TSAN_PROGRAMS ${name})
  if(CMAKE_BUILD_TYPE STREQUAL "Tsan")
    # The chosen tests once more, labelled; only the thread sanitizer build
    # lists them, so the other suites do not run them twice.
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
      TEST_FILTER "${filter}"
      TEST_PREFIX "tsan:"
      TEST_LIST ${name}_tsan_tests
      PROPERTIES LABELS tsan
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# The target that builds every program of the thread sanitizer suite.
function(tavex_add_tsan_target)
  get_property(programs GLOBAL PROPERTY TAVEX_TSAN_PROGRAMS)
  add_custom_target(tsan_tests)
  if(programs)
    list(REMOVE_DUPLICATES programs)
    add_dependencies(tsan_tests ${programs})
  endif()
endfunction()

# tavex_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer target of the Fuzz build type; its seed corpus is the folder
# corpus/<name> beside its source. Other build types leave it out.
function(tavex_add_fuzzer name)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Fuzz")
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY TAVEX_FUZZERS ${name})
  set_property(GLOBAL APPEND PROPERTY TAVEX_FUZZ_LIST
               "${name} $<TARGET_FILE:${name}> ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
endfunction()

# The target fuzz_targets builds every fuzz target; fuzzers.txt in the build
# folder lists each as "name program corpus" for tools/fuzz.sh.
function(tavex_add_fuzz_target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Fuzz")
    return()
  endif()
  get_property(fuzzers GLOBAL PROPERTY TAVEX_FUZZERS)
  get_property(lines GLOBAL PROPERTY TAVEX_FUZZ_LIST)
  add_custom_target(fuzz_targets)
  if(fuzzers)
    add_dependencies(fuzz_targets ${fuzzers})
  endif()
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
endfunction()
