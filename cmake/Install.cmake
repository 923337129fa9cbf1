# The game installed as a Linux desktop program: `cmake --install build
# --prefix P` (DESTDIR stages it) puts
#   P/lib/palmstead/Palmstead, libTallowKiln.so   the program and its engine
#   P/lib/palmstead/Data/data.arf                  the packed data
#   P/lib/palmstead/pack.key                       only when the build packed with one
#   P/bin/palmstead                                a link to the program
#   P/share/applications/<id>.desktop              the menu entry
#   P/share/icons/hicolor/*/apps/<id>.{svg,png}    the icon, drawn and rendered
#   P/share/metainfo/<id>.metainfo.xml             what software centres show
#   P/share/man/man6/palmstead.6                   the manual page
#   P/share/doc/palmstead/LICENSE, LICENSE.data    the licences of code and data
#   P/lib/palmstead/uninstall                      removes all of the above
# The program finds its data folder, its pack key and its library beside its
# own real path, as it does in build/packed, so the folder works from any
# prefix and may be read-only: everything the game writes goes to the user's
# XDG folders and the temporary folder. Every rule is in the component "game",
# which is the whole install; the install test installs that component, so it
# leaves the manifest of a full install (build/install_manifest.txt) alone.
# `--strip` strips the program and the engine of their debugging data.

include(GNUInstallDirs)

set(TK_APP_ID org.palmstead.palmstead)
set(TK_INSTALL_COMMAND palmstead)
set(TK_INSTALL_GAME_DIR ${CMAKE_INSTALL_LIBDIR}/palmstead)
set(TK_LINUX_DATA_DIR ${CMAKE_SOURCE_DIR}/data/linux)
set(TK_INSTALL_BUILD_DIR ${CMAKE_BINARY_DIR}/install)
set(TK_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${TK_INSTALL_COMMAND})
set(TK_ICON_SIZES 16 32 48 64 128 256)

# Every folder the rules below install into: the uninstaller removes those
# the install made (the install fails when a rule writes elsewhere).
set(TK_INSTALL_FOLDERS ${TK_INSTALL_GAME_DIR} ${TK_INSTALL_GAME_DIR}/Data ${CMAKE_INSTALL_BINDIR}
    ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_MANDIR}/man6
    ${TK_INSTALL_DOC_DIR} ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${TK_ICON_SIZES})
  list(APPEND TK_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(tk_install_folders \"${TK_INSTALL_FOLDERS}\")" COMPONENT game)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/uninstall/before.cmake COMPONENT game)

# The program looks for its engine beside itself.
set_target_properties(Palmstead PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS Palmstead TallowKiln
  RUNTIME DESTINATION ${TK_INSTALL_GAME_DIR} COMPONENT game
  LIBRARY DESTINATION ${TK_INSTALL_GAME_DIR} COMPONENT game)
install(FILES ${TK_PACKED_DIR}/Data/data.arf DESTINATION ${TK_INSTALL_GAME_DIR}/Data COMPONENT game)
# The pack was scrambled with build/pack.key when the build has one (the
# packer reads the key beside itself): the installed program needs it too.
install(FILES ${CMAKE_BINARY_DIR}/pack.key DESTINATION ${TK_INSTALL_GAME_DIR} OPTIONAL COMPONENT game)

# The command: a relative link, so the staged and the moved tree work alike.
file(RELATIVE_PATH tk_command_target /${CMAKE_INSTALL_BINDIR} /${TK_INSTALL_GAME_DIR}/Palmstead)
file(MAKE_DIRECTORY ${TK_INSTALL_BUILD_DIR})
file(CREATE_LINK ${tk_command_target} ${TK_INSTALL_BUILD_DIR}/${TK_INSTALL_COMMAND} SYMBOLIC)
install(FILES ${TK_INSTALL_BUILD_DIR}/${TK_INSTALL_COMMAND} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)

# The icon: the drawing itself, and pictures of it rendered for the sizes
# desktops look for first.
set(TK_ICON_SOURCE ${TK_LINUX_DATA_DIR}/${TK_APP_ID}.svg)
set(TK_ICON_PICTURES)
foreach(size ${TK_ICON_SIZES})
  set(picture ${TK_INSTALL_BUILD_DIR}/icons/${size}x${size}/${TK_APP_ID}.png)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TK_INSTALL_BUILD_DIR}/icons/${size}x${size}
    COMMAND ${TK_RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${picture} ${TK_ICON_SOURCE}
    DEPENDS ${TK_ICON_SOURCE}
    COMMENT "Icon: ${size}x${size}" VERBATIM)
  list(APPEND TK_ICON_PICTURES ${picture})
  install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${TK_ICON_PICTURES})
install(FILES ${TK_ICON_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT game)

install(FILES ${TK_LINUX_DATA_DIR}/${TK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The manual page, with the version and the release's date written in.
configure_file(${TK_LINUX_DATA_DIR}/palmstead.6.in ${TK_INSTALL_BUILD_DIR}/${TK_INSTALL_COMMAND}.6 @ONLY)
install(FILES ${TK_INSTALL_BUILD_DIR}/${TK_INSTALL_COMMAND}.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)

# The licences: the program's (GPL 3 or later) and the data's (CC BY-SA 4.0).
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${TK_INSTALL_DOC_DIR} COMPONENT game)
install(FILES ${CMAKE_SOURCE_DIR}/data/LICENSE DESTINATION ${TK_INSTALL_DOC_DIR} RENAME LICENSE.data COMPONENT game)

# The menu entry starts the command by its full path under the prefix given
# at install time (which `--prefix` may change after configuring), so it works
# whether or not that bin folder is on the PATH. It is written then, and
# installed like every other file (DESTDIR, the manifest).
install(CODE "
set(tk_entry_template \"${TK_LINUX_DATA_DIR}/${TK_APP_ID}.desktop.in\")
set(tk_entry \"${TK_INSTALL_BUILD_DIR}/${TK_APP_ID}.desktop\")
set(tk_command \"${CMAKE_INSTALL_BINDIR}/${TK_INSTALL_COMMAND}\")
set(tk_applications \"${CMAKE_INSTALL_DATADIR}/applications\")
" COMPONENT game)
install(CODE [[
if(IS_ABSOLUTE "${tk_command}")
  set(tk_exec "${tk_command}")
else()
  set(tk_exec "${CMAKE_INSTALL_PREFIX}/${tk_command}")
endif()
# A path with anything but plain characters is quoted as the desktop entry
# format asks: in double quotes, with a backslash before " ` $ and \; then
# the value, being a string, has each backslash doubled, and "%" (a field
# code) doubled.
if(tk_exec MATCHES "[^-A-Za-z0-9_./+]")
  string(REPLACE "\\" "\\\\" tk_exec "${tk_exec}")
  string(REPLACE "\"" "\\\"" tk_exec "${tk_exec}")
  string(REPLACE "`" "\\`" tk_exec "${tk_exec}")
  string(REPLACE "$" "\\$" tk_exec "${tk_exec}")
  set(tk_exec "\"${tk_exec}\"")
  string(REPLACE "\\" "\\\\" tk_exec "${tk_exec}")
endif()
string(REPLACE "%" "%%" TK_DESKTOP_EXEC "${tk_exec}")
configure_file("${tk_entry_template}" "${tk_entry}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${tk_applications}" TYPE FILE FILES "${tk_entry}")
]] COMPONENT game)

# Last, the uninstaller, which lists what the rules above installed.
install(CODE "
set(tk_uninstaller_folder \"${TK_INSTALL_GAME_DIR}\")
set(tk_uninstaller_template \"${CMAKE_SOURCE_DIR}/cmake/uninstall/uninstall.sh.in\")
set(tk_uninstaller_work \"${TK_INSTALL_BUILD_DIR}/uninstall\")
set(tk_build_dir \"${CMAKE_BINARY_DIR}\")
set(tk_build_files \"${TK_INSTALL_BUILD_DIR}/${TK_APP_ID}.desktop\")
" COMPONENT game)
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/uninstall/after.cmake COMPONENT game)

# The installed game, checked from a temporary prefix: validators, then a
# start from another folder to the main menu.
add_test(NAME install_InstalledGame
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_game_test.sh ${CMAKE_BINARY_DIR} ${TK_APP_ID} ${TK_INSTALL_COMMAND})
set_tests_properties(install_InstalledGame PROPERTIES LABELS install_InstalledGame TIMEOUT 240 SKIP_RETURN_CODE 77)
