veltrune_add_test(ticker_windows_test
    SOURCES settingsTest.cpp newsPropertiesTest.cpp windowLayoutTest.cpp
    LIBS veltrune_ticker_windows veltrune_testsupport veltrune_qttestmain Qt6::Test
    LABELS ticker)
