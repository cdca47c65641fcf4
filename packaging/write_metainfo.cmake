# cmake -DIN=... -DOUT=... -DID=... -DVERSION=... -DRELEASE_DATE=... -DLICENSE=...
#       -DICON=... -DPICTURES=DIR [-DSCREENSHOT_URL=URL] -P write_metainfo.cmake
#
# Writes the software centres' description of the game from its template.
# Its screenshots are the pictures the input scripts of DIR (docs/pictures)
# take, each under the caption of its "# caption:" line; they are listed
# only when SCREENSHOT_URL says where they are published (an https address
# the pictures' names are added to): a software centre takes screenshots
# from the web only, and the game has no address of its own yet.
foreach(v IN ITEMS IN OUT ID VERSION RELEASE_DATE LICENSE ICON PICTURES)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "write_metainfo.cmake needs -D${v}=...")
  endif()
endforeach()

set(KL_METAINFO_SCREENSHOTS "")
if(SCREENSHOT_URL)
  if(NOT SCREENSHOT_URL MATCHES "^https?://[^ <>\"&]+$")
    message(FATAL_ERROR "SCREENSHOT_URL is not a web address: ${SCREENSHOT_URL}")
  endif()
  string(REGEX REPLACE "/+$" "" url "${SCREENSHOT_URL}")
  file(GLOB scripts "${PICTURES}/*.txt")
  list(SORT scripts)
  # the title first: a software centre shows the first one largest
  list(FILTER scripts EXCLUDE REGEX "/title\\.txt$")
  if(EXISTS "${PICTURES}/title.txt")
    list(PREPEND scripts "${PICTURES}/title.txt")
  endif()
  set(shots "")
  set(kind "default")
  foreach(script IN LISTS scripts)
    file(STRINGS "${script}" caption REGEX "^# caption: ")
    file(STRINGS "${script}" pictures REGEX "^shot ")
    string(REGEX REPLACE "^# caption: " "" caption "${caption}")
    string(REPLACE "&" "&amp;" caption "${caption}")
    string(REPLACE "<" "&lt;" caption "${caption}")
    foreach(picture IN LISTS pictures)
      string(REGEX REPLACE "^shot +" "" picture "${picture}")
      string(APPEND shots "    <screenshot type=\"${kind}\">\n"
        "      <caption>${caption}</caption>\n"
        "      <image type=\"source\" width=\"320\" height=\"200\">${url}/${picture}</image>\n"
        "    </screenshot>\n")
      set(kind "extra")
    endforeach()
  endforeach()
  set(KL_METAINFO_SCREENSHOTS "  <screenshots>\n${shots}  </screenshots>\n")
endif()

set(KL_METAINFO_ID "${ID}")
set(KL_VERSION "${VERSION}")
set(KL_RELEASE_DATE "${RELEASE_DATE}")
set(KL_LICENSE "${LICENSE}")
set(KL_ICON_NAME "${ICON}")
configure_file("${IN}" "${OUT}" @ONLY)
