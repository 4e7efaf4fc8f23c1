# Scrolling benchmark of the ticker bar: runs the real Veltrune on a virtual display and prints
# its figures (`cmake --build <build> --target ticker_bar_bench`). Not a test.
add_custom_target(ticker_bar_bench
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/ticker/scrollBench.sh $<TARGET_FILE_DIR:Veltrune>
    DEPENDS Veltrune
    USES_TERMINAL)
