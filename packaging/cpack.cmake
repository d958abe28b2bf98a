# The Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME rokuza)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Rokuza")
# The maintainer and home page: packaging/identity.cmake.
set(CPACK_PACKAGE_CONTACT "${ROKUZA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ROKUZA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ROKUZA_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep texts and files in encrypted .SEC files")
set(CPACK_PACKAGE_DESCRIPTION
    "Rokuza keeps texts and files in an encrypted form of its own, the .SEC
file: an editor with many windows that saves texts under nine cipher types
(Type9 keyed by the password),
direct conversion of files of any size, a search for encrypted files that
lists their descriptions, delete with overwriting, copy and move with
companion files, and a screen pause.  The program is guarded by a password
with a history.  It speaks Japanese and English, as the desktop's language
or a setting chooses.  rokuza-cli does the same work from a shell.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese for Qt's own dialogs, a font that has the glyphs, and what makes
# ".SEC" files known outside a full desktop (xdg-mime in a plain session
# asks mimetype of libfile-mimeinfo-perl).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-noto-cjk | fonts-ipafont-gothic, shared-mime-info, xdg-utils, libfile-mimeinfo-perl")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's machine-readable copyright file, where Debian keeps it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rokuza)
include(CPack)
