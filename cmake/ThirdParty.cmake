# Copies the header-only dependencies into <build>/third_party/include.
set(SR_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "missing /usr/include/${dir}: run scripts/test or scripts/play, which install it")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${SR_THIRD_PARTY_INCLUDE})
endforeach()
add_library(sr_third_party INTERFACE)
target_include_directories(sr_third_party SYSTEM INTERFACE ${SR_THIRD_PARTY_INCLUDE})
target_compile_definitions(sr_third_party INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
# The page is built for size (-Oz), which leaves glm's small vector and
# matrix operators as calls; they are the drawing's and the physics' inner
# loops, so the page has them inlined everywhere.
if(EMSCRIPTEN)
  target_compile_definitions(sr_third_party INTERFACE GLM_FORCE_INLINE)
endif()
