# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/kotoriba, bin/kotoriba-tool
#   share/kotoriba/help/          the help pages
#   share/kotoriba/soundfont.sf2  the SoundFont the program plays with (a link)
#   share/applications/kotoriba.desktop, share/mime/packages/kotoriba.xml
#   share/icons/hicolor/NxN/apps/kotoriba.png
# The build folder gets the same share/kotoriba/ beside its bin/, so that the
# program finds its help and SoundFont the same way in both.
if(NOT KOTORIBA_GUI)
  return()
endif()

set(KOTORIBA_SOUNDFONT "/usr/share/sounds/sf2/default-GM.sf2" CACHE FILEPATH
  "The General MIDI SoundFont the program plays with unless told otherwise")

set(kotoriba_share ${CMAKE_BINARY_DIR}/share/kotoriba)
file(GLOB_RECURSE help_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/resources/help
  ${CMAKE_SOURCE_DIR}/resources/help/*)
foreach(file ${help_files})
  configure_file(${CMAKE_SOURCE_DIR}/resources/help/${file} ${kotoriba_share}/help/${file} COPYONLY)
endforeach()
file(CREATE_LINK ${KOTORIBA_SOUNDFONT} ${kotoriba_share}/soundfont.sf2 SYMBOLIC)

install(TARGETS kotoriba RUNTIME DESTINATION bin)
if(TARGET kotoriba-tool)
  install(TARGETS kotoriba-tool RUNTIME DESTINATION bin)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION share/kotoriba/help)
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kotoriba/soundfont.sf2\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/kotoriba\")
  file(CREATE_LINK \"${KOTORIBA_SOUNDFONT}\" \"\${link}\" SYMBOLIC)
  message(STATUS \"Installing: \${link} -> ${KOTORIBA_SOUNDFONT}\")")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kotoriba.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kotoriba-mime.xml DESTINATION share/mime/packages
  RENAME kotoriba.xml)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor DESTINATION share/icons)

# The Debian package: the libraries the programs link come from
# dpkg-shlibdeps; the rest the program needs at run time is listed here (Qt's
# platform plugins, the dialog font, a GM SoundFont behind default-GM.sf2).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kotoriba)
set(CPACK_PACKAGE_VENDOR "Kotoriba")
set(CPACK_PACKAGE_CONTACT "Kotoriba developers <kotoriba@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "score viewer and player for shakuhachi, shinobue and taishogoto")
set(CPACK_PACKAGE_DESCRIPTION "Kotoriba shows songs and MIDI files in Kinko and Tozan \
shakuhachi, shinobue and taishogoto notation, plays them with the playing measure \
tinted and a fingering chart, and prints or saves the score.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, fonts-ipafont-gothic, timgm6mb-soundfont | fluid-soundfont-gm, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
