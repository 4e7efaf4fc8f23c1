# The docked desktop bar window over the app-bar shell.
add_library(veltrune_ticker_appbar STATIC
    AppBar.cpp AppBar.h
    appBarPlacement.cpp appBarPlacement.h
)
target_include_directories(veltrune_ticker_appbar PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_ticker_appbar PUBLIC veltrune_appbarshell Qt6::Widgets)
