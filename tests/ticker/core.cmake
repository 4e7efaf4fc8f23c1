# Tests of the ticker's data module, news collection and breaking news window.
veltrune_add_test(ticker_core_test
    SOURCES criticalNewsTest.cpp dataModuleTest.cpp newsCollectionTest.cpp
    LIBS veltrune_ticker_core veltrune_qttestmain GTest::gtest
    LABELS ticker)
