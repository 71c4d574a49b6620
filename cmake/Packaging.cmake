# The Debian package: `cpack -G DEB` in a configured build folder (scripts/package.sh).
# The package's dependencies are read from the program file by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvelan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morvelan")
set(MORVELAN_MAINTAINER "Morvelan-Team <${MORVELAN_CONTACT_ADDRESS}>" CACHE STRING
    "Maintainer field of the Debian package: name and e-mail address")
set(CPACK_PACKAGE_CONTACT "${MORVELAN_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dateinamen-Editor: viele Dateien eines Ordners umbenennen")
# The first line of the package description is the summary above; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Selvokari benennt viele Dateien eines Ordners in einem Durchgang um. Die
Änderung wird einmal an einem Beispielnamen mit der Maus markiert; Optionen
fügen Text ein, löschen Zeichen, ersetzen Suchwörter oder nummerieren mit
einem Füllmuster. TEST zeigt alle neuen Namen und meldet Probleme, bevor eine
Datei angefasst wird. Keine Datei wird überschrieben, und jeder Durchgang wird
vorher im Protokoll des Ordners festgehalten, so dass er sich zurückbenennen
lässt.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${morvelan_homepage_url}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries: Qt's German texts for its font, colour and print dialogs (English
# without them). Recommended: the window system plug-ins, and the opener for the manual.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, xdg-utils")
set(CPACK_STRIP_FILES ON)
# Stripped as Debian strips its programs: the compiler's version notes go as well (the C
# runtime's start files bring them in, whatever the compiler is told).
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program $<TARGET_FILE_NAME:morvelan> $<TARGET_FILE_NAME:morvelan-cli>)
      execute_process(
        COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
# Only what the package holds is built for it (scripts/package.sh), not the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
