# The desktop-toolbar shell: interface, dummy, X11 backend (EWMH through xcb) and a fake for tests.
add_library(veltrune_appbarshell STATIC
    appBarShell.cpp appBarShell.h
    appBarShellFake.cpp appBarShellFake.h
    appBarShellStruts.cpp appBarShellStruts.h
    appBarShellX11.cpp appBarShellX11.h
)
target_include_directories(veltrune_appbarshell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_appbarshell PUBLIC Qt6::Gui PRIVATE PkgConfig::XCB)
