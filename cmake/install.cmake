# Installation: one program folder with the programs and the files they find beside them,
# settings files kept under the system configuration folder and linked into the program
# folder, desktop entries, icons and an autostart entry for the ticker; and the Debian package.
# The folders are set in the top CMakeLists.txt.
install(TARGETS Veltrune VeltruneTickerManager DriveMapper
        RUNTIME DESTINATION ${VELTRUNE_INSTALL_DIR})

install(FILES resources/guide.htm DESTINATION ${VELTRUNE_INSTALL_DIR})
install(FILES resources/ticker/defaultseparator.dat resources/ticker/defaultseparator.bmp
        DESTINATION ${VELTRUNE_INSTALL_DIR})
# DriveMapper maps the folder beside it.
install(DIRECTORY DESTINATION ${VELTRUNE_INSTALL_DIR}/Applications)

# The administrator edits the settings under /etc; the programs read them beside themselves.
install(FILES resources/config/configServer.ini resources/config/configTicker.ini
        DESTINATION ${VELTRUNE_CONFIG_DIR})
foreach(file configServer.ini configTicker.ini)
    install(CODE "
        set(link \"\$ENV{DESTDIR}${VELTRUNE_PROGRAM_DIR}/${file}\")
        file(REMOVE \"\${link}\")
        file(CREATE_LINK \"${VELTRUNE_CONFIG_DIR}/${file}\" \"\${link}\" SYMBOLIC)
    ")
endforeach()

foreach(entry veltrune veltrune-manager veltrune-autostart)
    configure_file(resources/desktop/${entry}.desktop.in
                   ${CMAKE_BINARY_DIR}/desktop/${entry}.desktop @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/desktop/veltrune.desktop
              ${CMAKE_BINARY_DIR}/desktop/veltrune-manager.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/veltrune-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart RENAME veltrune.desktop)
install(FILES resources/icons/veltrune.svg resources/icons/veltrune-manager.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME veltrune)
set(CPACK_PACKAGE_VENDOR "Veltrune")
set(CPACK_PACKAGE_CONTACT "Veltrune maintainers <veltrune@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop news ticker for office networks")
set(CPACK_PACKAGE_DESCRIPTION "A news ticker bar docked to a screen edge, its authoring program \
and a drive mapping utility; they share news through files in shared folders.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 platform plugin is a package of its own; shlibdeps cannot see a plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/debian/conffiles)
file(WRITE ${CMAKE_BINARY_DIR}/debian/conffiles
     "${VELTRUNE_CONFIG_DIR}/configServer.ini\n${VELTRUNE_CONFIG_DIR}/configTicker.ini\n"
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/veltrune.desktop\n")
include(CPack)
