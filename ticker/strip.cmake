# veltrune_ticker_strip: strip composition and the links menu of the ticker.
add_library(veltrune_ticker_strip STATIC
    linksMenu.cpp linksMenu.h
    tickerStrip.cpp tickerStrip.h
)
target_include_directories(veltrune_ticker_strip PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_ticker_strip PUBLIC veltrune_ticker_core veltrune_common
    veltrune_platform Qt6::Widgets)
