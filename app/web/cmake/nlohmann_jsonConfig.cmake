# Debian's nlohmann-json for the browser build. Its headers live in /usr/include,
# which an Emscripten compile must never search (the machine's C library headers
# there would shadow Emscripten's own): only the json headers are copied into
# the build tree, under the target name the package itself gives.
set(_json_include "${CMAKE_BINARY_DIR}/web-deps/include")
file(COPY /usr/include/nlohmann DESTINATION "${_json_include}")
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_json_include}")
endif()
