# veltrune_ticker_bar: scroll engine, worker threads, update cycle, bar menu, About box and the
# bar window; and the Veltrune executable with the files it expects beside itself.
add_library(veltrune_ticker_bar STATIC
    About.cpp About.h
    barMenu.cpp barMenu.h
    main.cpp main.h
    platformChoice.cpp platformChoice.h
    scrollEngine.cpp scrollEngine.h
    tickerThreads.cpp tickerThreads.h
    updateCycle.cpp updateCycle.h
    ${PROJECT_SOURCE_DIR}/resources/ticker/ticker.qrc
)
target_include_directories(veltrune_ticker_bar PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_ticker_bar PUBLIC
    veltrune_ticker_core veltrune_ticker_appbar veltrune_ticker_strip
    veltrune_common veltrune_platform Qt6::Widgets)
if(TARGET veltrune_ticker_windows)
    target_link_libraries(veltrune_ticker_bar PUBLIC veltrune_ticker_windows)
    target_compile_definitions(veltrune_ticker_bar PUBLIC VELTRUNE_HAVE_TICKER_WINDOWS)
endif()

add_executable(Veltrune Veltrune.cpp)
target_link_libraries(Veltrune PRIVATE veltrune_ticker_bar)

# The user guide lies beside the program, where the Help command looks for it.
configure_file(${PROJECT_SOURCE_DIR}/resources/guide.htm
    ${CMAKE_BINARY_DIR}/bin/guide.htm COPYONLY)
