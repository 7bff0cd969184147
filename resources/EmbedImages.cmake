# Writes OUTPUT: one data resource per picture (*.png) of IMAGE_DIR, its id
# the file's base name.
file(GLOB IMAGES ${IMAGE_DIR}/*.png)
set(body "// Generated from resources/manager/images; do not edit.\n#include <platform/win/ResourceData.h>\n\nnamespace {\n")
set(entries "")
foreach(image ${IMAGES})
  get_filename_component(id ${image} NAME_WE)
  file(READ ${image} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char image_${id}[] = {${bytes}};\n")
  string(APPEND entries "{${id}, image_${id}, sizeof image_${id}},")
endforeach()
string(APPEND body "} // namespace\n\nTAVEX_RESOURCE_DATA({${entries}});\n")
file(WRITE ${OUTPUT} "${body}")
