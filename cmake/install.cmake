# Installation: one program folder with the programs and the files they find beside them (the
# shipped settings among them), the commands on PATH with their manual pages, desktop entries,
# icons, an autostart entry for the ticker, the templates of the administrator's settings; and
# the Debian package. The folders are set in the top CMakeLists.txt.
install(TARGETS Veltrune VeltruneTickerManager DriveMapper
        RUNTIME DESTINATION ${VELTRUNE_INSTALL_DIR})

install(FILES resources/guide.htm DESTINATION ${VELTRUNE_INSTALL_DIR})
install(FILES resources/ticker/defaultseparator.dat resources/ticker/defaultseparator.bmp
        DESTINATION ${VELTRUNE_INSTALL_DIR})
# DriveMapper maps the folder beside it.
install(DIRECTORY DESTINATION ${VELTRUNE_INSTALL_DIR}/Applications)

# The shipped defaults: replaced by every upgrade, so never the administrator's to edit. A site
# may build its package with defaults of its own.
set(VELTRUNE_SHIPPED_CONFIG_DIR ${PROJECT_SOURCE_DIR}/resources/config CACHE PATH
    "The folder whose configServer.ini and configTicker.ini the package ships as defaults")
install(FILES ${VELTRUNE_SHIPPED_CONFIG_DIR}/configServer.ini
              ${VELTRUNE_SHIPPED_CONFIG_DIR}/configTicker.ini
        DESTINATION ${VELTRUNE_INSTALL_DIR})

# The administrator's files under /etc/veltrune are made from these templates by the package's
# postinst, once, when they are missing.
set(VELTRUNE_TEMPLATE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/veltrune/admin)
foreach(template configServer.ini configTicker.ini mandatory/configTicker.ini)
    configure_file(resources/config/admin/${template}.in
                   ${CMAKE_BINARY_DIR}/package/admin/${template} @ONLY NEWLINE_STYLE UNIX)
    get_filename_component(folder ${template} DIRECTORY)
    install(FILES ${CMAKE_BINARY_DIR}/package/admin/${template}
            DESTINATION ${VELTRUNE_TEMPLATE_DIR}/${folder})
endforeach()

# veltrune_install_command(<name> <program>): <name> on PATH, a relative link to <program> in
# the program folder (which finds its files beside the resolved executable).
function(veltrune_install_command name program)
    file(RELATIVE_PATH target ${CMAKE_INSTALL_FULL_BINDIR} ${VELTRUNE_PROGRAM_DIR}/${program})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package/bin)
    file(CREATE_LINK ${target} ${CMAKE_BINARY_DIR}/package/bin/${name} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/package/bin/${name} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
veltrune_install_command(veltrune Veltrune)
veltrune_install_command(veltrune-manager VeltruneTickerManager)
veltrune_install_command(drivemapper DriveMapper)

# veltrune_install_man_page(<page>): resources/man/<page> (such as veltrune.1), its @VARIABLES@
# filled in and compressed as Debian wants it, into the manual's section.
find_program(VELTRUNE_GZIP gzip REQUIRED)
add_custom_target(veltrune_man_pages ALL)
function(veltrune_install_man_page page)
    string(REGEX REPLACE ".*\\." "" section ${page})
    configure_file(${PROJECT_SOURCE_DIR}/resources/man/${page}
                   ${CMAKE_BINARY_DIR}/package/man/${page} @ONLY)
    set(compressed ${CMAKE_BINARY_DIR}/package/man/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
        COMMAND ${VELTRUNE_GZIP} -9nc ${CMAKE_BINARY_DIR}/package/man/${page} > ${compressed}
        DEPENDS ${CMAKE_BINARY_DIR}/package/man/${page} VERBATIM)
    target_sources(veltrune_man_pages PRIVATE ${compressed})
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
veltrune_install_man_page(veltrune.1)
veltrune_install_man_page(veltrune-manager.1)
veltrune_install_man_page(drivemapper.1)

install(FILES resources/desktop/veltrune.desktop resources/desktop/veltrune-manager.desktop
              resources/desktop/drivemapper.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# TryExec: once the package is removed, the entry (a conffile, so it stays) starts nothing.
install(FILES resources/desktop/veltrune-autostart.desktop
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart RENAME veltrune.desktop)
install(FILES resources/icons/veltrune.svg resources/icons/veltrune-manager.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/drivemapper/drive.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME drivemapper.png)

# The package's documents: the licence and the change log, compressed as Debian wants it.
set(changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND ${VELTRUNE_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
target_sources(veltrune_man_pages PRIVATE ${changelog})
install(FILES packaging/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltrune)

set(CPACK_PACKAGE_NAME veltrune)
set(CPACK_PACKAGE_VERSION ${VELTRUNE_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrune")
set(CPACK_PACKAGE_CONTACT "Veltrune maintainers <veltrune@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop news ticker for office networks")
# CPack makes the control file's Description of the summary and these lines.
set(CPACK_PACKAGE_DESCRIPTION "A thin bar docked to the top or bottom edge of a monitor scrolls the current
news items of up to ten news folders on the office's file servers, in the
colours of their priority; urgent items blink, beep and pop up. The ticker
keeps a copy of every folder and goes on showing the last news while a
server cannot be reached.

The package holds the ticker (veltrune), started in every desktop session,
the authoring program that writes the news items, the link list and the
colour mode (veltrune-manager), DriveMapper, which links a shared
applications folder into the home folder, and two commands for
administrators and scripts: veltrune-check looks at every news folder as a
ticker would, and veltrune-post writes a news item. The programs share
nothing but files in shared folders.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# A package is for the Debian release it was built on: the libraries it depends on are that
# release's (Debian 13 renamed many in its 64-bit time transition). Its version says which, so that
# the two packages of one version have two names, and an office that upgrades its desktops from
# Debian 12 to 13 upgrades the package with them: 1.3.1+deb12 < 1.3.1+deb13 < 1.3.2+deb12.
cmake_host_system_information(RESULT distribution QUERY DISTRIB_ID)
cmake_host_system_information(RESULT release QUERY DISTRIB_VERSION_ID)
if(distribution STREQUAL "debian" AND release MATCHES "^[0-9]+")
    string(REGEX MATCH "^[0-9]+" release ${release})
    set(CPACK_DEBIAN_PACKAGE_VERSION ${VELTRUNE_VERSION}+deb${release})
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The X11 platform plugin is a package of its own; shlibdeps cannot see a plugin. Nor the Wayland
# one, which docking on Wayland itself needs where the build has it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, xdg-utils")
if(LayerShellQt_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-wayland")
endif()
# The autostart entry is the one conffile: the administrator's settings are made by postinst
# and never shipped, so that no upgrade stops at a conffile prompt.
file(WRITE ${CMAKE_BINARY_DIR}/package/conffiles
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/veltrune.desktop\n")
foreach(script postinst postrm)
    configure_file(packaging/${script} ${CMAKE_BINARY_DIR}/package/${script} @ONLY)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/conffiles
    ${CMAKE_BINARY_DIR}/package/postinst ${CMAKE_BINARY_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
