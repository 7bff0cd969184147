# tavex_add_version_block(<target> [FILE_DESCRIPTION text] [INTERNAL_NAME text]
#                         [ORIGINAL_FILENAME text] [PRODUCT_NAME text] [VERSION a.b.c.d]
#                         [DEBUG_FLAG ON|OFF])
# Compiles a version block into the target: the fixed file information with
# the version (PROJECT_VERSION unless given) and the named texts, which
# CFileVersionInfo reads back from the built file. The internal name defaults
# to the target's name, the original file name to the file it builds. The
# debug flag (bit 0 of the file flags) is set in a Debug build unless
# DEBUG_FLAG says otherwise.
function(tavex_add_version_block target)
  cmake_parse_arguments(VB "" "FILE_DESCRIPTION;INTERNAL_NAME;ORIGINAL_FILENAME;PRODUCT_NAME;VERSION;DEBUG_FLAG" "" ${ARGN})
  if(NOT VB_VERSION)
    set(VB_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT DEFINED VB_DEBUG_FLAG)
    if(CMAKE_BUILD_TYPE STREQUAL "Debug")
      set(VB_DEBUG_FLAG ON)
    else()
      set(VB_DEBUG_FLAG OFF)
    endif()
  endif()
  if(VB_DEBUG_FLAG)
    set(VB_FILE_FLAGS 0x1) # VS_FF_DEBUG
  else()
    set(VB_FILE_FLAGS 0x0)
  endif()
  if(NOT VB_INTERNAL_NAME)
    set(VB_INTERNAL_NAME ${target})
  endif()
  if(NOT VB_ORIGINAL_FILENAME)
    set(VB_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
  endif()
  if(NOT VB_PRODUCT_NAME)
    set(VB_PRODUCT_NAME "Tavex")
  endif()

  # Four 16-bit parts; missing ones are 0.
  string(REPLACE "." ";" parts "${VB_VERSION}")
  list(APPEND parts 0 0 0 0)
  list(GET parts 0 v0)
  list(GET parts 1 v1)
  list(GET parts 2 v2)
  list(GET parts 3 v3)
  math(EXPR VB_VERSION_MS "(${v0} << 16) | ${v1}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR VB_VERSION_LS "(${v2} << 16) | ${v3}" OUTPUT_FORMAT HEXADECIMAL)
  set(VB_VERSION_TEXT "${v0}.${v1}.${v2}.${v3}")

  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VB_FILE_TYPE 1) # VFT_APP
  else()
    set(VB_FILE_TYPE 2) # VFT_DLL
  endif()

  # name, zero, value, zero ...; each zero is a literal of its own so that a
  # following digit cannot join the escape.
  set(VB_TEXTS "")
  foreach(pair "FileDescription=${VB_FILE_DESCRIPTION}" "FileVersion=${VB_VERSION_TEXT}"
               "InternalName=${VB_INTERNAL_NAME}" "OriginalFilename=${VB_ORIGINAL_FILENAME}"
               "ProductName=${VB_PRODUCT_NAME}" "ProductVersion=${VB_VERSION_TEXT}")
    string(FIND "${pair}" "=" eq)
    string(SUBSTRING "${pair}" 0 ${eq} name)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${pair}" ${start} -1 value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND VB_TEXTS "u\"${name}\" u\"\\0\" u\"${value}\" u\"\\0\" ")
  endforeach()
  string(APPEND VB_TEXTS "u\"\"")

  set(VB_TARGET ${target})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VersionBlock.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp.gen @ONLY)
  # The original file name may be a generator expression.
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp
       INPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp.gen)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_block.cpp)
endfunction()
