# Finishes a site folder after the build: the icons, the manifest naming START_PAGE, and the service worker
# with the list of the site's files and a hash of their contents (its version).
# cmake -DSITE=DIR -DSOURCE=web -DICONS=packaging/icons/hicolor -DSTART_PAGE=NAME.html -P make_site.cmake
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(size 256 512)
  file(COPY_FILE ${ICONS}/${size}x${size}/apps/limo.png ${SITE}/icons/limo-${size}.png ONLY_IF_DIFFERENT)
endforeach()
# The one a phone's launcher cuts to its own shape (tools/icons/make_app_icon.py draws it beside the others).
get_filename_component(icon_root ${ICONS} DIRECTORY)
file(COPY_FILE ${icon_root}/maskable/limo-512.png ${SITE}/icons/limo-maskable-512.png ONLY_IF_DIFFERENT)
set(LIMO_START_PAGE ${START_PAGE})
configure_file(${SOURCE}/site/manifest.webmanifest ${SITE}/manifest.webmanifest @ONLY)

file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
# The folder's own address is the start page when that is index.html.
set(LIMO_SITE_FILES "")
if(START_PAGE STREQUAL "index.html")
  set(LIMO_SITE_FILES "'./', ")
endif()
foreach(f ${files})
  file(MD5 ${SITE}/${f} hash)
  string(APPEND hashes "${f}=${hash};")
  string(APPEND LIMO_SITE_FILES "'./${f}', ")
endforeach()
string(REGEX REPLACE ", $" "" LIMO_SITE_FILES "${LIMO_SITE_FILES}")
string(MD5 LIMO_SITE_HASH "${hashes}")
configure_file(${SOURCE}/site/sw.js.in ${SITE}/sw.js @ONLY)
