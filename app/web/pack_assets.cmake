# Packs the built assets into the page's data packages and writes
# PAGE_DIR/garage-packages.js, the list the page fetches them from:
#   garage.data      what the main menu needs: its scene, the pieces, the
#                    atlases those use, every sound and the music, the fonts
#                    (but those the page ships itself); the first frame waits for it
#   <scene>.data     one later scene each: its scene and walk files and the
#                    atlases it is the first to use; fetched one after another
#                    in the game's order, right after the first frame
#   test-scene.data  the engine's test scene, fetched only when the page plays it
#                    (but for the files the page ships itself, when they are the same)
# A scene that another scene's package went before may use that package's
# atlases: the page fetches them in order, so they are always there first.
#
#   cmake -DASSET_DIR=... [-DTEST_ASSET_DIR=...] -DPAGE_DIR=... -DWORK_DIR=... -DPACKAGER=file_packager.py
#         -DPYTHON=python3 -DGZIP=gzip [-DZOPFLI=zopfli] [-DOPTIPNG=optipng] [-DPAGE_COPIES=asset@page-file;...]
#         -P pack_assets.cmake

cmake_minimum_required(VERSION 3.25)

# The order the game plays its scenes in; scenes not named here come after, by name.
set(play_order lift repair diagnostic tyre_choice paint end)
set(first_scene main_menu)

# The atlas collections a scene file draws from ("image": "collection/name").
function(collections_of file out)
  file(READ "${file}" text)
  string(REGEX MATCHALL "\"image\"[ \t\r\n]*:[ \t\r\n]*\"[A-Za-z0-9_-]+/" refs "${text}")
  set(found)
  foreach(ref IN LISTS refs)
    string(REGEX REPLACE ".*\"([A-Za-z0-9_-]+)/$" "\\1" name "${ref}")
    list(APPEND found "${name}")
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The files of one atlas collection, relative to the asset folder.
function(atlas_files collection out)
  file(GLOB pages RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/atlas/${collection}-*.png")
  set(${out} "atlas/${collection}.json" ${pages} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${PAGE_DIR}" "${WORK_DIR}")
file(GLOB scene_files RELATIVE "${ASSET_DIR}/scenes" "${ASSET_DIR}/scenes/*.json")
file(GLOB all_collections RELATIVE "${ASSET_DIR}/atlas" "${ASSET_DIR}/atlas/*.json")
list(TRANSFORM all_collections REPLACE "\\.json$" "")
set(scenes)
foreach(file IN LISTS scene_files)
  string(REGEX REPLACE "\\.json$" "" name "${file}")
  if(NOT name STREQUAL first_scene)
    list(APPEND scenes "${name}")
  endif()
endforeach()
list(SORT scenes)
set(ordered)
foreach(name IN LISTS play_order)
  if(name IN_LIST scenes)
    list(APPEND ordered "${name}")
    list(REMOVE_ITEM scenes "${name}")
  endif()
endforeach()
list(APPEND ordered ${scenes})

# The first screen's collections; then each later scene takes those it is the first to use.
set(claimed)
file(GLOB pieces "${ASSET_DIR}/scenes/pieces/*.json")
foreach(file "${ASSET_DIR}/scenes/${first_scene}.json" ${pieces})
  collections_of("${file}" used)
  list(APPEND claimed ${used})
endforeach()
list(REMOVE_DUPLICATES claimed)
set(first_collections ${claimed})
foreach(scene IN LISTS ordered)
  collections_of("${ASSET_DIR}/scenes/${scene}.json" used)
  set(package_${scene} "scenes/${scene}.json")
  if(EXISTS "${ASSET_DIR}/scenes/${scene}.walk")
    list(APPEND package_${scene} "scenes/${scene}.walk")
  endif()
  foreach(collection IN LISTS used)
    if(collection IN_LIST all_collections AND NOT collection IN_LIST claimed)
      atlas_files(${collection} files)
      list(APPEND package_${scene} ${files})
      list(APPEND claimed ${collection})
    endif()
  endforeach()
endforeach()
# A collection no scene file names may still be drawn by a script: it goes first, to be safe.
foreach(collection IN LISTS all_collections)
  if(NOT collection IN_LIST claimed)
    list(APPEND first_collections ${collection})
  endif()
endforeach()

# Assets the page ships as files of its own (its font): the game reads that
# copy rather than a second one in garage.data. PAGE_COPIES: asset@page-file;...
set(shipped_assets)
set(shipped_entries "")
set(shipped_test_assets)
set(shipped_test_entries "")
foreach(copy IN LISTS PAGE_COPIES)
  string(REPLACE "@" ";" copy "${copy}")
  list(GET copy 0 asset)
  list(GET copy 1 page_file)
  if(NOT EXISTS "${PAGE_DIR}/${page_file}")
    message(FATAL_ERROR "the page has no ${page_file} to read ${asset} from")
  endif()
  file(SIZE "${PAGE_DIR}/${page_file}" size)
  list(APPEND shipped_assets "${asset}")
  string(APPEND shipped_entries "  {\n    data: '${page_file}',\n    role: 'first',\n    size: ${size},\n"
         "    files: [\n      ['/assets/${asset}', 0, ${size}],\n    ],\n  },\n")
  # The engine's test scene reads the same copy when its own file is the same.
  if(TEST_ASSET_DIR AND EXISTS "${TEST_ASSET_DIR}/${asset}")
    file(SHA256 "${PAGE_DIR}/${page_file}" shipped_hash)
    file(SHA256 "${TEST_ASSET_DIR}/${asset}" test_hash)
    if(shipped_hash STREQUAL test_hash)
      list(APPEND shipped_test_assets "${asset}")
      string(APPEND shipped_test_entries "  {\n    data: '${page_file}',\n    role: 'test',\n    size: ${size},\n"
             "    files: [\n      ['/test-assets/${asset}', 0, ${size}],\n    ],\n  },\n")
    endif()
  endif()
endforeach()

set(first_files)
file(GLOB_RECURSE everything RELATIVE "${ASSET_DIR}" "${ASSET_DIR}/*")
foreach(file IN LISTS everything)
  if(file MATCHES "^scenes/([^/]+)\\.(json|walk)$" AND NOT CMAKE_MATCH_1 STREQUAL first_scene)
    continue()
  endif()
  if(file MATCHES "^atlas/(.+)(\\.json|-[0-9]+\\.png)$")
    if(NOT CMAKE_MATCH_1 IN_LIST first_collections)
      continue()
    endif()
  endif()
  if(file IN_LIST shipped_assets)
    continue()
  endif()
  list(APPEND first_files "${file}")
endforeach()

# Each package: a data file and its table of contents (path, start, end), as
# the page's loader reads it.
set(entries "")
set(written)
function(pack name root mount files role)
  set(args)
  foreach(file IN LISTS files)
    set(source "${root}/${file}")
    # The atlas pages as the packer wrote them compress poorly: optipng packs
    # the same pixels in about 40% less. A page is redone only when it changed.
    if(OPTIPNG AND file MATCHES "\\.png$")
      set(smaller "${WORK_DIR}/png${mount}/${file}")
      if(NOT EXISTS "${smaller}" OR "${source}" IS_NEWER_THAN "${smaller}")
        get_filename_component(folder "${smaller}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        execute_process(COMMAND "${OPTIPNG}" -quiet -o2 -strip all -clobber -out "${smaller}" "${source}"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR "optipng could not recompress ${source}")
        endif()
      endif()
      set(source "${smaller}")
    endif()
    list(APPEND args "${source}@${mount}/${file}")
  endforeach()
  file(MAKE_DIRECTORY "${WORK_DIR}")
  execute_process(
    COMMAND "${PYTHON}" "${PACKAGER}" "${PAGE_DIR}/${name}.data" --preload ${args} --separate-metadata
            "--js-output=${WORK_DIR}/${name}.js"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE complaint)
  if(failed)
    message(FATAL_ERROR "could not pack ${name}.data: ${complaint}")
  endif()
  file(READ "${WORK_DIR}/${name}.js.metadata" metadata)
  string(JSON count LENGTH "${metadata}" files)
  math(EXPR last "${count} - 1")
  set(listed "")
  set(size 0)
  foreach(i RANGE ${last})
    string(JSON path GET "${metadata}" files ${i} filename)
    string(JSON start GET "${metadata}" files ${i} start)
    string(JSON end GET "${metadata}" files ${i} end)
    string(APPEND listed "      ['${path}', ${start}, ${end}],\n")
    if(end GREATER size)
      set(size ${end})
    endif()
  endforeach()
  if(ZOPFLI)
    set(compress "${ZOPFLI}")
  else()
    set(compress "${GZIP}" -9 -n -k -f)
  endif()
  execute_process(COMMAND ${compress} "${PAGE_DIR}/${name}.data" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not compress ${name}.data")
  endif()
  set(entries "${entries}  {\n    data: '${name}.data',\n    role: '${role}',\n    size: ${size},\n    files: [\n${listed}    ],\n  },\n"
      PARENT_SCOPE)
  set(written ${written} "${name}.data" PARENT_SCOPE)
endfunction()

pack(garage "${ASSET_DIR}" /assets "${first_files}" first)
string(APPEND entries "${shipped_entries}")
foreach(scene IN LISTS ordered)
  pack(${scene} "${ASSET_DIR}" /assets "${package_${scene}}" later)
endforeach()
if(TEST_ASSET_DIR AND IS_DIRECTORY "${TEST_ASSET_DIR}")
  file(GLOB_RECURSE test_files RELATIVE "${TEST_ASSET_DIR}" "${TEST_ASSET_DIR}/*")
  if(shipped_test_assets)
    list(REMOVE_ITEM test_files ${shipped_test_assets})
  endif()
  pack(test-scene "${TEST_ASSET_DIR}" /test-assets "${test_files}" test)
  string(APPEND entries "${shipped_test_entries}")
endif()

# Packages of an earlier build that this one no longer makes.
file(GLOB old RELATIVE "${PAGE_DIR}" "${PAGE_DIR}/*.data")
foreach(file IN LISTS old)
  if(NOT file IN_LIST written)
    file(REMOVE "${PAGE_DIR}/${file}" "${PAGE_DIR}/${file}.gz")
  endif()
endforeach()

file(WRITE "${PAGE_DIR}/garage-packages.js"
     "// Written by the build: the game's data packages, in the order the page fetches them.\n"
     "window.garagePackages = [\n${entries}];\n")
