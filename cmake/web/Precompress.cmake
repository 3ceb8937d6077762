# Writes NAME.gz beside each text or program file of the page folder (the
# local server sends it to browsers that accept gzip; other static hosts may
# ignore it):
#
#   cmake -DPAGE_DIR=<page> -DFILES=index.html,stockroom.js,... -DGZIP=<gzip> -P Precompress.cmake
#
# gzip -9 -n: the smallest output and no name or time inside, so the same
# file always packs to the same bytes; -k keeps the original and gives the
# .gz its time, so the server can tell a stale .gz (older than its file).
foreach(var PAGE_DIR FILES GZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Precompress.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" FILES "${FILES}")
foreach(name IN LISTS FILES)
  if(name MATCHES "\\.(png|gz)$")
    continue()  # already compressed
  endif()
  if(NOT EXISTS ${PAGE_DIR}/${name})
    message(FATAL_ERROR "Precompress.cmake: ${PAGE_DIR}/${name} is missing")
  endif()
  execute_process(COMMAND ${GZIP} -9 -n -k -f ${PAGE_DIR}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Precompress.cmake: ${GZIP} could not pack ${PAGE_DIR}/${name}")
  endif()
endforeach()
