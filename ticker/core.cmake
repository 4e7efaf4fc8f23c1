# veltrune_ticker_core: the data module, the news collection and the breaking news window.
add_library(veltrune_ticker_core STATIC
    criticalNews.cpp criticalNews.h
    data_module.cpp data_module.h
    newsCollection.cpp newsCollection.h
)
target_include_directories(veltrune_ticker_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_ticker_core PUBLIC veltrune_common veltrune_platform Qt6::Widgets)
