# cpack -G DEB: a Debian package of the installed layout under /usr. Its
# library dependencies come from dpkg-shlibdeps reading the executable, so
# they name exactly the runtime libraries it links; the UI font is read at
# run time, and SDL and libcurl are opened when first needed (see
# engine/platform/sdl_loader.cpp), so those have to be named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME emberpatrol)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ember Patrol maintainers")
set(CPACK_PACKAGE_CONTACT "Ember Patrol maintainers <maintainers@emberpatrol.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fire-fighting helicopter arcade game")
set(CPACK_PACKAGE_DESCRIPTION
    "Fly a fire-fighting helicopter to the burning site the arrow points at and\n"
    "spray water until the fire is out, before the countdown runs out. Ten levels\n"
    "per mission, three helicopter skins, arrow-button, joystick and tilt controls.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${EMBER_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-2.0-0 (>= 2.26), libcurl4 (>= 7.85)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Packages are made from a release build; a sanitizer build is for tests.
if(EMBER_SANITIZE)
  set(CPACK_DEBIAN_PACKAGE_NAME emberpatrol-sanitize)
endif()
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_games_dir.cmake)

# Debian wants a changelog beside the copyright, compressed without a time stamp.
configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
if(EMBER_GZIP)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
                     COMMAND ${EMBER_GZIP} -9nfk ${CMAKE_CURRENT_BINARY_DIR}/changelog
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
  add_custom_target(emberpatrol_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
include(CPack)
