# Tests of the scroll engine, worker threads, bar menu, bar window and the whole ticker.
veltrune_add_test(ticker_scroll_test
    SOURCES scrollEngineTest.cpp
    LIBS veltrune_ticker_bar veltrune_qttestmain
    LABELS ticker)
veltrune_add_test(ticker_bar_test
    SOURCES barFixture.cpp barFixture.h barMenuTest.cpp barFormTest.cpp legacyFilesTest.cpp
    LIBS veltrune_ticker_bar veltrune_testsupport veltrune_qttestmain
    LABELS ticker)
veltrune_add_test(ticker_program_test
    SOURCES barFixture.cpp barFixture.h tickerProgramTest.cpp
    LIBS veltrune_ticker_bar veltrune_testsupport veltrune_qttestmain
    LABELS ticker
    TIMEOUT 180)
add_dependencies(ticker_program_test Veltrune)
veltrune_add_test(ticker_screen_test
    SOURCES barFixture.cpp barFixture.h tickerScreenTest.cpp
    LIBS veltrune_ticker_bar veltrune_testsupport veltrune_qttestmain
    LABELS ticker display
    TIMEOUT 120)
add_dependencies(ticker_screen_test Veltrune)
