# The packages, from the install rules (cmake/install.cmake), made by
# scripts/package.sh with cpack:
#   DEB  kestralunde_VERSION_ARCH.deb, for Debian and Ubuntu: the programs in
#        /usr/games, the data in /usr/share/games/kestralunde
#   TGZ  kestralunde-VERSION-Linux-ARCH.tar.gz, for other systems: the same
#        folders under one top folder, which can be put anywhere

set(CPACK_PACKAGE_NAME kestralunde)
set(CPACK_PACKAGE_VENDOR "The Kestralunde developers")
set(CPACK_PACKAGE_CONTACT "${KL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time strategy game of islands, stones and an obelisk")
# The words a player reads in a package manager; a line with a lone "."
# between paragraphs, as Debian lays them out.
set(CPACK_PACKAGE_DESCRIPTION
"Kestralunde is a real-time strategy game for the IBM PC of the 1980s,
running on its own small virtual PC. You stand on an island and look
along the ground: activate every stone, then touch the obelisk before
its timer runs out.

A stone can only be activated while a path of passable ground joins it
to the obelisk, so you reshape the land for energy: sea to quicksand,
quicksand to land. Meanwhile blood eggs hatch and spread, trees hop
towards you, necromancers turn the coast to quicksand and lost souls
glide about. Solving a world opens the next one, up to world 9999.

Two programs play the same game: play_ega in the sixteen colours of the
EGA adapter, play_cga in the four colours of the CGA adapter, with the
keyboard or a mouse, to the sound of the PC's speaker.")
set(CPACK_PACKAGE_FILE_NAME "kestralunde-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
