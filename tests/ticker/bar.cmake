# Tests of the scroll engine, worker threads, bar menu, bar window and the whole ticker.
veltrune_add_test(ticker_scroll_test
    SOURCES scrollEngineTest.cpp
    LIBS veltrune_ticker_bar veltrune_qttestmain
    LABELS ticker)
