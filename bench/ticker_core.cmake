# Collection and reload benchmark of the ticker: a plain program that prints its figures.
add_executable(ticker_core_bench ticker/newsCollectionBench.cpp)
target_link_libraries(ticker_core_bench PRIVATE veltrune_ticker_core veltrune_ticker_strip)
set_target_properties(ticker_core_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
