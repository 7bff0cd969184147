# Helpers shared by every folder of the tree.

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
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# tavex_add_tests(<name> [GUI] SOURCES ... [LIBS ...])
# One GoogleTest program per folder. The shared main gives every test a
# fresh TAVEX_HOME and the offscreen Qt platform; GUI gives it a QApplication.
function(tavex_add_tests name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set(main tavex_testmain)
  if(ARG_GUI)
    set(main tavex_testmain_gui)
  endif()
  target_link_libraries(${name} PRIVATE ${main} ${ARG_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
