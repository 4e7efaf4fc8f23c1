veltrune_add_test(appbar_test
    SOURCES appBarTest.cpp
    LIBS veltrune_ticker_appbar veltrune_testsupport
    LABELS ticker)

# Under Xvfb with openbox, started by the test itself; 77 when Xvfb is missing.
veltrune_add_test(appbar_x11_test
    SOURCES appBarX11Test.cpp appBarXSupport.cpp appBarXSupport.h
    LIBS veltrune_ticker_appbar veltrune_testsupport PkgConfig::XCB
    LABELS ticker x11
    TIMEOUT 60)
set_tests_properties(appbar_x11_test PROPERTIES SKIP_RETURN_CODE 77)

veltrune_add_test(appbar_x11_monitors_test
    SOURCES appBarX11MonitorsTest.cpp appBarXSupport.cpp appBarXSupport.h
    LIBS veltrune_ticker_appbar veltrune_testsupport PkgConfig::XCB
    LABELS ticker x11
    TIMEOUT 60)
set_tests_properties(appbar_x11_monitors_test PROPERTIES SKIP_RETURN_CODE 77)
