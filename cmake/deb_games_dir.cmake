# Run by cpack between staging the install and building the .deb: Debian
# keeps a game's executable in /usr/games (lintian holds a games-section
# package to it), and from there the game still finds ../share/emberpatrol.
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")
if(EXISTS "${usr}/bin/emberpatrol")
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${usr}/bin/emberpatrol" "${usr}/games/emberpatrol")
  file(GLOB left "${usr}/bin/*")
  if(NOT left)
    file(REMOVE_RECURSE "${usr}/bin")
  endif()
endif()
