# The Debian package, made by `cpack -G DEB` in a build folder (configured with
# CMAKE_INSTALL_PREFIX=/usr): what `cmake --install` puts in place, as one .deb.
set(CPACK_PACKAGE_NAME quillop)
set(CPACK_PACKAGE_VENDOR "The QUILLOP developers")
set(CPACK_PACKAGE_CONTACT "The QUILLOP developers <developers@quillop.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player arcade game: two birds, one keyboard")
set(CPACK_PACKAGE_DESCRIPTION "\
Two players share one keyboard and one full-screen window. Each steers a bird
that falls under gravity and flaps up on its key (W or the Up arrow, or a game
controller each), through pairs of green pipes that scroll in ever faster.
While a bird flies it scores for every pipe it passes. When both are down, the
player with more points wins.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY quillop)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from what the program links (dpkg-shlibdeps); the font it draws every
# text in is looked up by name at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")

include(CPack)
