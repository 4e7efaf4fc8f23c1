# Tests of the scroll engine, worker threads, bar menu, bar window and the whole ticker.
veltrune_add_test(ticker_scroll_test
    SOURCES scrollEngineTest.cpp
    LIBS veltrune_ticker_bar veltrune_qttestmain
    LABELS ticker)
veltrune_add_test(ticker_bar_test
    SOURCES barFixture.cpp barFixture.h barMenuTest.cpp barFormTest.cpp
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

# Which platform the ticker asks Qt for, from the session it starts in.
veltrune_add_test(ticker_platform_choice_test
    SOURCES platformChoiceTest.cpp
    LIBS veltrune_ticker_bar GTest::gtest_main
    LABELS ticker)

# The real ticker in headless Wayland sessions with Xwayland: GNOME's mutter, and KDE's KWin
# (ticker_wayland_kde_test). A session that cannot start is a skip that names the reason.
veltrune_add_test(ticker_wayland_test
    SOURCES barFixture.cpp barFixture.h appBarXSupport.cpp appBarXSupport.h
            waylandDockingTest.cpp
    LIBS veltrune_ticker_bar veltrune_testsupport PkgConfig::XCB
    LABELS ticker wayland
    TIMEOUT 60)
add_dependencies(ticker_wayland_test Veltrune)
add_test(NAME ticker_wayland_kde_test COMMAND ticker_wayland_test --kde)
get_test_property(ticker_wayland_test ENVIRONMENT wayland_test_environment)
set_tests_properties(ticker_wayland_kde_test PROPERTIES
    ENVIRONMENT "${wayland_test_environment}" LABELS "ticker;wayland" TIMEOUT 60)
set_tests_properties(ticker_wayland_test ticker_wayland_kde_test PROPERTIES
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
