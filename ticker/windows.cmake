# veltrune_ticker_windows: the settings dialog and the news properties window, and the factory
# separator pictures copied beside the programs.
add_library(veltrune_ticker_windows STATIC
    newsProperties.cpp newsProperties.h
    settings.cpp settings.h
    settingsModel.cpp settingsModel.h
)
target_include_directories(veltrune_ticker_windows PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# "Read More" opens links through the links menu's background opener.
target_link_libraries(veltrune_ticker_windows PUBLIC veltrune_ticker_core veltrune_ticker_strip
    veltrune_common veltrune_platform Qt6::Widgets)

foreach(picture defaultseparator.dat defaultseparator.bmp)
    configure_file(${PROJECT_SOURCE_DIR}/resources/ticker/${picture}
                   ${CMAKE_BINARY_DIR}/bin/${picture} COPYONLY)
endforeach()
