veltrune_add_test(ticker_strip_test
    SOURCES tickerStripTest.cpp linksMenuTest.cpp
    LIBS veltrune_ticker_strip veltrune_testsupport veltrune_qttestmain
    LABELS ticker)
