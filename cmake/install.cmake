# The installed layout: bin/emberpatrol finds its assets in
# ../share/emberpatrol, and the desktop finds its entry, icon, metadata and
# man page where freedesktop and Debian look for them.
set(CMAKE_INSTALL_DOCDIR share/doc/emberpatrol CACHE PATH "Documentation folder")
include(GNUInstallDirs)
set(EMBER_APP_ID io.emberpatrol.game)
# The AppStream metadata needs an address for the screenshot of the README.
set(EMBER_HOMEPAGE_URL "https://emberpatrol.io" CACHE STRING "The game's web page")
set(EMBER_SCREENSHOT_URL "${EMBER_HOMEPAGE_URL}/screenshot.png" CACHE STRING
    "Where the README screenshot (docs/screenshot.png) is published")

install(TARGETS emberpatrol RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/emberpatrol)

install(FILES packaging/${EMBER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${EMBER_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${EMBER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${EMBER_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES packaging/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${EMBER_APP_ID}.png)
endforeach()

# The man page is made from the built game's --help; gzip -n keeps it
# byte-identical from build to build.
set(EMBER_MANPAGE ${CMAKE_CURRENT_BINARY_DIR}/emberpatrol.6)
find_program(EMBER_GZIP gzip)
set(manpage_steps COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:emberpatrol>
    -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/emberpatrol.6.in -DOUT=${EMBER_MANPAGE}
    -DVERSION=${PROJECT_VERSION} -DEMBER_RELEASE_DATE=${EMBER_RELEASE_DATE}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manpage.cmake)
set(manpage_installed ${EMBER_MANPAGE})
if(EMBER_GZIP)
  list(APPEND manpage_steps COMMAND ${EMBER_GZIP} -9nf -k ${EMBER_MANPAGE})
  set(manpage_installed ${EMBER_MANPAGE}.gz)
endif()
add_custom_command(OUTPUT ${manpage_installed} ${manpage_steps}
                   DEPENDS emberpatrol cmake/manpage.cmake packaging/emberpatrol.6.in
                   COMMENT "Writing the emberpatrol.6 man page from --help" VERBATIM)
add_custom_target(emberpatrol_manpage ALL DEPENDS ${manpage_installed})
install(FILES ${manpage_installed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
