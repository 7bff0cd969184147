# Writes OUTPUT: one PNG picture of the module per file (*.png) of IMAGE_DIR,
# its id the file's base name, registered with the module's images as KIND
# (Png unless given: Icon for the icons).
if(NOT KIND)
  set(KIND Png)
endif()
file(GLOB IMAGES ${IMAGE_DIR}/*.png)
set(body "// Generated from the pictures of resources/; do not edit.\n#include <platform/win/ui/GdiObjects.h>\n\nnamespace {\n")
set(entries "")
foreach(image ${IMAGES})
  get_filename_component(id ${image} NAME_WE)
  file(READ ${image} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char image_${id}[] = {${bytes}};\n")
  string(APPEND entries "    RegisterModuleImage(ImageKind::${KIND}, ${id}, [] { return QImage::fromData(image_${id}, sizeof image_${id}, \"PNG\"); });\n")
endforeach()
string(APPEND body "\nconst bool registered = [] {\n${entries}    return true;\n}();\n\n} // namespace\n")
file(WRITE ${OUTPUT} "${body}")
