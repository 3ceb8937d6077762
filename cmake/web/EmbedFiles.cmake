# Writes a C++ source with the bytes of some files, for the browser program to
# write into its file system at start-up (src/app/embedded_files.h):
#
#   cmake -DOUTPUT=<.cpp> -DFOLDER=/scenes -DFILES=<a.json,b.json> -P EmbedFiles.cmake
#
# Each file becomes FOLDER/<its name>.
foreach(var OUTPUT FOLDER FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "EmbedFiles.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" FILES "${FILES}")
set(arrays "")
set(table "")
set(index 0)
foreach(file IN LISTS FILES)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "EmbedFiles.cmake: ${file} is missing")
  endif()
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One byte more than the file (a zero), so that an empty file is an array too.
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${FOLDER}/${name}\", kFile${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
set(text "// Written by the build (cmake/web/EmbedFiles.cmake); do not edit.
#include \"app/embedded_files.h\"

namespace sr::app {

namespace {
${arrays}}  // namespace

std::span<const EmbeddedFile> EmbeddedFiles() {
  static const EmbeddedFile files[] = {
${table}  };
  return files;
}

}  // namespace sr::app
")
file(WRITE ${OUTPUT} "${text}")
