# Writes PAGE_DIR/sw.js from TEMPLATE: the files it keeps, and a cache name
# from a hash of them, so that every build that changes one gets a cache of its own.
# The data packages are those the build wrote (garage-packages.js lists them).
file(GLOB packages RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*.data")
# The engine's test scene is fetched only when the page plays it, never kept.
list(REMOVE_ITEM packages test-scene.data)
list(SORT packages)
set(kept garage.js garage.wasm garage-packages.js ${packages} index.html style.css garage-page.js page-texts.js
         manifest.webmanifest icon-192.png icon-512.png icon-maskable-192.png icon-maskable-512.png loading.svg
         fonts/quicksand-bold.ttf)
set(hashes "")
set(PAGE_FILES "")
foreach(file IN LISTS kept)
  # The page itself is fetched as './' and kept under its name too (sw.js.in).
  if(NOT file STREQUAL "index.html")
    string(APPEND PAGE_FILES "  '${file}',\n")
  endif()
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "the page has no ${file}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" hash)
  string(APPEND hashes "${file}=${hash};")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
