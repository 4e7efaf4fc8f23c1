veltrune_add_test(platform_drivemapping_test
    SOURCES driveMappingTest.cpp
    LIBS veltrune_drivemapping veltrune_testsupport GTest::gtest_main
    LABELS platform)
