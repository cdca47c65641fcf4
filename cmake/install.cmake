# What cmake --install puts under the prefix, and the packages with it
# (cmake/package.cmake): the programs (games/, by their own folders' rules),
# the data, the documents, the menu entries, the icons and the software
# centre's description.

list(TRANSFORM KL_DATA_FILES PREPEND "${KL_DATA_DIR}/" OUTPUT_VARIABLE kl_data_paths)
install(FILES ${kl_data_paths} DESTINATION "${KL_INSTALL_GAMEDATADIR}")
install(FILES README.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The player's guide, which --help and the manual pages name, with the
# pictures it shows beside it in guide/.
install(FILES docs/guide.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
file(GLOB kl_guide_pictures CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/guide/*.png")
install(FILES ${kl_guide_pictures} DESTINATION "${CMAKE_INSTALL_DOCDIR}/guide")

# The documents: the README, the copyright notice and the changelog (kept
# compressed, as Debian's tools want them).
install(FILES packaging/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/changelog.gz"
  COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh "${CMAKE_SOURCE_DIR}/packaging/changelog"
    "${CMAKE_BINARY_DIR}/changelog.gz"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS "${CMAKE_BINARY_DIR}/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# Manual pages (section 6) go to share/man/man6, compressed as the
# changelog is; KL_MANUAL_PAGES lists them once they are written.
if(KL_MANUAL_PAGES)
  install(FILES ${KL_MANUAL_PAGES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()

# Screenshots: each input script of docs/pictures is played by the program
# its "program" line names, into build/pictures, whose pictures are
# installed with the documents (to be published where KL_SCREENSHOT_URL
# says).
set(KL_PICTURES_DIR "${CMAKE_BINARY_DIR}/pictures")
file(MAKE_DIRECTORY "${KL_PICTURES_DIR}")
file(GLOB kl_picture_scripts CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/pictures/*.txt")
set(kl_pictures)
foreach(script IN LISTS kl_picture_scripts)
  file(STRINGS "${script}" program REGEX "^program ")
  string(REGEX REPLACE "^program +" "" program "${program}")
  if(NOT program MATCHES "^play_(ega|cga)$")
    message(FATAL_ERROR "${script}: no line \"program play_ega\" or \"program play_cga\"")
  endif()
  get_filename_component(name "${script}" NAME)
  file(STRINGS "${script}" shots REGEX "^shot ")
  list(TRANSFORM shots REPLACE "^shot +" "${KL_PICTURES_DIR}/")
  add_custom_command(OUTPUT ${shots}
    COMMAND "$<TARGET_FILE:${program}>" --headless "${script}" --data "${KL_DATA_DIR}"
    WORKING_DIRECTORY "${KL_PICTURES_DIR}"
    DEPENDS ${program} "${script}"
    COMMENT "Taking the pictures of docs/pictures/${name}"
    VERBATIM)
  list(APPEND kl_pictures ${shots})
endforeach()
add_custom_target(pictures ALL DEPENDS ${kl_pictures})
add_dependencies(pictures data)
install(FILES ${kl_pictures} DESTINATION "${CMAKE_INSTALL_DOCDIR}/screenshots")

# The menu entries, the EGA build's first; the icon in every size.
install(FILES packaging/play_ega.desktop packaging/play_cga.desktop
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(DIRECTORY "${KL_ICONS_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

# The software centres' description.
set(kl_metainfo "${CMAKE_BINARY_DIR}/${KL_METAINFO_ID}.metainfo.xml")
add_custom_command(OUTPUT "${kl_metainfo}"
  COMMAND "${CMAKE_COMMAND}" "-DIN=${CMAKE_SOURCE_DIR}/packaging/kestralunde.metainfo.xml.in"
    "-DOUT=${kl_metainfo}" "-DID=${KL_METAINFO_ID}" "-DVERSION=${PROJECT_VERSION}"
    "-DRELEASE_DATE=${KL_RELEASE_DATE}" "-DLICENSE=${KL_LICENSE}" "-DICON=${KL_ICON_NAME}"
    "-DPICTURES=${CMAKE_SOURCE_DIR}/docs/pictures" "-DSCREENSHOT_URL=${KL_SCREENSHOT_URL}"
    -P "${CMAKE_SOURCE_DIR}/packaging/write_metainfo.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/kestralunde.metainfo.xml.in"
    "${CMAKE_SOURCE_DIR}/packaging/write_metainfo.cmake" ${kl_picture_scripts}
  COMMENT "Writing ${KL_METAINFO_ID}.metainfo.xml"
  VERBATIM)
add_custom_target(metainfo ALL DEPENDS "${kl_metainfo}")
install(FILES "${kl_metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
