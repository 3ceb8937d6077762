# Writes the page's service worker (sw.js), with the list of the page's files
# (in PAGE_DIR): those kept at install (FILES) and those kept once asked for
# (LATER, may be empty), the start of each one's digest, and a version made
# from their contents, to OUTPUT (the build minifies it from there into the
# page folder):
#
#   cmake -DPAGE_DIR=<page> -DFILES=index.html,stockroom.js,... -DLATER=icon-192.png,...
#         -DTEMPLATE=<.js.in> -DOUTPUT=<sw.js> -P ServiceWorker.cmake
#
# The version is the first 16 hex digits of a SHA-256 over each file's name
# and SHA-256, so any changed byte in any file makes a new one. sw.js is
# rewritten only when it changes.
foreach(var PAGE_DIR FILES TEMPLATE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ServiceWorker.cmake: ${var} is not set")
  endif()
endforeach()
set(digests "")
# The worker checks each file it keeps against the start of its digest (128
# bits: no two builds' files share one by chance): `out` is set to the
# entries of a JavaScript object, "name": "digest", ... (and each file's
# whole digest added to `digests`, for the version).
function(sr_digests names out)
  string(REPLACE "," ";" names "${names}")
  set(entries "")
  foreach(name IN LISTS names)
    if(NOT EXISTS ${PAGE_DIR}/${name})
      message(FATAL_ERROR "ServiceWorker.cmake: ${PAGE_DIR}/${name} is missing")
    endif()
    file(SHA256 ${PAGE_DIR}/${name} digest)
    string(APPEND digests "${name} ${digest}\n")
    string(SUBSTRING ${digest} 0 32 short)
    list(APPEND entries "\"${name}\": \"${short}\"")
  endforeach()
  string(JOIN ", " entries ${entries})
  set(${out} "${entries}" PARENT_SCOPE)
  set(digests "${digests}" PARENT_SCOPE)
endfunction()
sr_digests("${FILES}" SR_PAGE_FILES)
sr_digests("${LATER}" SR_PAGE_LATER)
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SR_PAGE_VERSION)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
