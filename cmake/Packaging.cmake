# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/kotoriba, bin/kotoriba-tool
#   lib/kotoriba/kotoriba-tool-online, -draw, -listen  the tool's programs for
#                                 the song server's, the drawing and the listening commands
#   share/kotoriba/soundfont.sf2  the SoundFont the program plays with (a link)
#   share/applications/kotoriba.desktop, share/mime/packages/kotoriba.xml
#   share/metainfo/<id>.metainfo.xml   the AppStream entry of software centres
#   share/icons/hicolor/NxN/apps/kotoriba.png
#   share/man/man1/kotoriba.1.gz, kotoriba-tool.1.gz
#   share/doc/kotoriba/copyright, changelog.gz
# The build folder gets the same share/kotoriba/ beside its bin/, so that the
# program finds its SoundFont the same way in both. An install into a prefix
# (not a package's staging folder) updates the MIME and desktop databases
# there, where their tools exist.
if(NOT KOTORIBA_GUI)
  return()
endif()

set(KOTORIBA_SOUNDFONT "/usr/share/sounds/sf2/default-GM.sf2" CACHE FILEPATH
  "The General MIDI SoundFont the program plays with unless told otherwise")
set(KOTORIBA_MAINTAINER "Kotoriba maintainers <maintainers@users.noreply.c-seed-f3d0f580.example>")
set(KOTORIBA_APPSTREAM_ID "org.kotoriba.Kotoriba")

set(kotoriba_share ${CMAKE_BINARY_DIR}/share/kotoriba)
file(MAKE_DIRECTORY ${kotoriba_share})
file(CREATE_LINK ${KOTORIBA_SOUNDFONT} ${kotoriba_share}/soundfont.sf2 SYMBOLIC)

# The files made from templates and the compressed ones, in the build folder.
set(packaging ${CMAKE_BINARY_DIR}/packaging)
set(metainfo ${packaging}/${KOTORIBA_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/kotoriba.metainfo.xml.in ${metainfo} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${packaging}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${packaging}/changelog @ONLY)
set(compressed)
foreach(source kotoriba.1 kotoriba-tool.1 changelog)
  if(source STREQUAL changelog)
    set(input ${packaging}/changelog)
  else()
    set(input ${CMAKE_SOURCE_DIR}/packaging/${source})
  endif()
  # -n keeps no name or time in the file: the same bytes at every build.
  add_custom_command(OUTPUT ${packaging}/${source}.gz
    COMMAND gzip -9nc ${input} > ${packaging}/${source}.gz
    DEPENDS ${input} VERBATIM)
  list(APPEND compressed ${packaging}/${source}.gz)
endforeach()
add_custom_target(kotoriba_packaging ALL DEPENDS ${compressed})

install(TARGETS kotoriba RUNTIME DESTINATION bin)
if(TARGET kotoriba-tool)
  install(TARGETS kotoriba-tool RUNTIME DESTINATION bin)
  get_property(part_programs GLOBAL PROPERTY KOTORIBA_TOOL_PART_PROGRAMS)
  install(TARGETS ${part_programs} RUNTIME DESTINATION lib/kotoriba)
endif()
# A relative link where the SoundFont lies under the same prefix (/usr in the
# package), so that the tree can be moved; an absolute one otherwise.
install(CODE "
  set(folder \"\${CMAKE_INSTALL_PREFIX}/share/kotoriba\")
  file(RELATIVE_PATH target \"\${folder}\" \"${KOTORIBA_SOUNDFONT}\")
  if(target MATCHES \"^\\\\.\\\\./\\\\.\\\\./\\\\.\\\\./\")
    set(target \"${KOTORIBA_SOUNDFONT}\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${folder}\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${folder}/soundfont.sf2\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${folder}/soundfont.sf2 -> \${target}\")")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kotoriba.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kotoriba-mime.xml DESTINATION share/mime/packages
  RENAME kotoriba.xml)
install(FILES ${metainfo} DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/icons/hicolor DESTINATION share/icons)
install(FILES ${packaging}/kotoriba.1.gz ${packaging}/kotoriba-tool.1.gz
  DESTINATION share/man/man1)
install(FILES ${packaging}/copyright ${packaging}/changelog.gz DESTINATION share/doc/kotoriba)
# A package's staging folder (DESTDIR, or CPack's own) is left to the
# package manager, whose triggers update the databases on the target system.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX MATCHES \"/_CPack_Packages/\")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
      message(STATUS \"Updating the MIME database in \${CMAKE_INSTALL_PREFIX}/share/mime\")
      execute_process(COMMAND \${update_mime} \"\${CMAKE_INSTALL_PREFIX}/share/mime\")
    endif()
    if(update_desktop)
      message(STATUS \"Updating the desktop database in \${CMAKE_INSTALL_PREFIX}/share/applications\")
      execute_process(COMMAND \${update_desktop} \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
    endif()
  endif()")

# The Debian package: the libraries the programs link come from
# dpkg-shlibdeps; the rest the program needs at run time is listed here (Qt's
# platform plugins, the dialog font, a GM SoundFont behind default-GM.sf2).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kotoriba)
set(CPACK_PACKAGE_VENDOR "Kotoriba")
set(CPACK_PACKAGE_CONTACT "${KOTORIBA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "score viewer and player for shakuhachi, shinobue and taishogoto")
# The extended description (below the summary) in lines of at most 80 characters.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kotoriba shows song files, the melody of MIDI files (karaoke files with
their lyrics) and MusicXML scores in Kinko and Tozan shakuhachi, shinobue
and taishogoto notation. It plays the song with the playing measure tinted
and a fingering chart following the notes, and saves the score as a
picture or prints it.
.
For practice it offers a count-in, a loop whose tempo climbs at each
repeat, the key that fits the instrument, the fingering of every note and
the accompaniment of a MIDI file; a song library and the song list of a
song server hold the songs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# FluidSynth is loaded when the first synthesizer is made (src/platform), so
# dpkg-shlibdeps does not see it: its package is named here, after its soname.
string(REGEX REPLACE "^lib(.+)\\.so\\.([0-9]+)$" "lib\\1\\2" fluidsynth_package
  "${KOTORIBA_FLUIDSYNTH_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "${fluidsynth_package}, qt6-qpa-plugins, fonts-ipafont-gothic, timgm6mb-soundfont | fluid-soundfont-gm, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
