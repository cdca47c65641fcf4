# What cmake --install puts under the prefix, and the packages with it
# (cmake/package.cmake): the programs (games/, by their own folders' rules),
# the data, the documents, the menu entries, the icons and the software
# centre's description.

list(TRANSFORM KL_DATA_FILES PREPEND "${KL_DATA_DIR}/" OUTPUT_VARIABLE kl_data_paths)
install(FILES ${kl_data_paths} DESTINATION "${KL_INSTALL_GAMEDATADIR}")
install(FILES README.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
