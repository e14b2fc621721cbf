# Installing Lorvane like any desktop program, and its Debian package (cpack -G DEB).
#
# Installed, the program finds its help text and splash sound in ../share/lorvane beside
# its bin folder; the desktop entry and the icons let the desktop's menu start it.
include(GNUInstallDirs)

# Packaging a build puts in only what is installed below: it must not compile the tests
# and the benchmark first (cpack builds the install's prerequisites itself).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS lorvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/lorvane.hlp ${CMAKE_SOURCE_DIR}/resources/Setup0.wav
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lorvane)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/lorvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn at 64 and 128 (the toolbar's Libri picture); the smaller ones are scaled from 128.
set(LORVANE_ICON_SIZES 16 24 32 48 64 128)
foreach(size ${LORVANE_ICON_SIZES})
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/icons/lorvane-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lorvane.png)
endforeach()

# The manual page, compressed as Debian keeps them (-n: no name or time inside, so the
# same page gives the same bytes).
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/lorvane.1.gz
                   COMMAND ${GZIP} -9n -c ${CMAKE_SOURCE_DIR}/resources/desktop/lorvane.1 > ${CMAKE_BINARY_DIR}/lorvane.1.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/resources/desktop/lorvane.1 VERBATIM)
add_custom_target(lorvane_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/lorvane.1.gz)
add_dependencies(lorvane lorvane_manpage)
install(FILES ${CMAKE_BINARY_DIR}/lorvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Lorvane)
set(CPACK_PACKAGE_CONTACT "Lorvane <lorvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a small library or documentation centre")
set(CPACK_PACKAGE_DESCRIPTION
    "Lorvane keeps the catalogue of a small library or documentation centre:\n"
    "a classification tree, catalogue cards for books, journals, non-book\n"
    "materials and grey literature, descriptors and thesaurus terms, boolean\n"
    "search, a printed catalogue, and MARC records in and out (files, Z39.50\n"
    "and SRU servers). The user interface is Italian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links (Qt, SQLite, ICU, YAZ) come from dpkg-shlibdeps; on
# Debian 12 the X11 platform plugin is in libqt6gui6 itself (qt6-qpa-plugins holds only
# VNC and touch input).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What it reads at run time without linking it: Qt's Italian standard buttons, and the
# metric twins of the printed catalogue's Arial and Comic Sans MS.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2, fonts-comic-neue")
# No GStreamer package: the splash sound's QSoundEffect plays through PulseAudio from
# libQt6Multimedia itself (libpulse0, a dependency of libqt6multimedia6); Qt's GStreamer
# plugin serves players and cameras, which the program has none of.

include(CPack)

# The package built from this build holds the program and its files, and what it holds runs.
# Not in the sanitizer build, whose binary needs the sanitizer runtime beside it.
if(NOT LORVANE_SANITIZE)
  list(JOIN LORVANE_ICON_SIZES " " icon_sizes)
  add_test(NAME package
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check-package.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_SOURCE_DIR} "${icon_sizes}")
  set_tests_properties(package PROPERTIES TIMEOUT 600)
endif()
