# Writes the page's service worker (sw.js), with the list of the page's files
# (in PAGE_DIR), the start of each one's digest, and a version made from
# their contents, to OUTPUT (the build minifies it from there into the page
# folder):
#
#   cmake -DPAGE_DIR=<page> -DFILES=index.html,stockroom.js,... -DTEMPLATE=<.js.in>
#         -DOUTPUT=<sw.js> -P ServiceWorker.cmake
#
# The version is the first 16 hex digits of a SHA-256 over each file's name
# and SHA-256, so any changed byte in any file makes a new one. sw.js is
# rewritten only when it changes.
foreach(var PAGE_DIR FILES TEMPLATE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ServiceWorker.cmake: ${var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(SR_PAGE_FILES "")
foreach(name IN LISTS FILES)
  if(NOT EXISTS ${PAGE_DIR}/${name})
    message(FATAL_ERROR "ServiceWorker.cmake: ${PAGE_DIR}/${name} is missing")
  endif()
  file(SHA256 ${PAGE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  if(SR_PAGE_FILES)
    string(APPEND SR_PAGE_FILES ", ")
  endif()
  # The worker checks each file it keeps against the start of its digest
  # (128 bits: no two builds' files share one by chance).
  string(SUBSTRING ${digest} 0 32 short)
  string(APPEND SR_PAGE_FILES "\"${name}\": \"${short}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SR_PAGE_VERSION)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
