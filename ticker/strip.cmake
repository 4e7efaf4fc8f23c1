# Strip composition and the links menu of the ticker.
add_library(veltrune_ticker_strip STATIC
    linksMenu.cpp linksMenu.h
    tickerStrip.cpp tickerStrip.h
)
target_include_directories(veltrune_ticker_strip PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
if(TARGET veltrune_ticker_core)
    target_link_libraries(veltrune_ticker_strip PUBLIC veltrune_ticker_core)
endif()
target_link_libraries(veltrune_ticker_strip PUBLIC veltrune_common veltrune_platform Qt6::Widgets)
