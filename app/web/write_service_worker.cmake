# Writes PAGE_DIR/sw.js from TEMPLATE, naming the cache after a hash of the
# files it keeps, so that every build that changes one gets a cache of its own.
set(kept garage.js garage.wasm garage.data index.html style.css garage-page.js manifest.webmanifest
         icon-192.png icon-512.png)
set(hashes "")
foreach(file IN LISTS kept)
  if(NOT EXISTS "${PAGE_DIR}/${file}")
    message(FATAL_ERROR "the page has no ${file}")
  endif()
  file(SHA256 "${PAGE_DIR}/${file}" hash)
  string(APPEND hashes "${file}=${hash};")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 PAGE_VERSION)
configure_file("${TEMPLATE}" "${PAGE_DIR}/sw.js" @ONLY)
