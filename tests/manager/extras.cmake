veltrune_add_test(manager_extras_test
    SOURCES aboutTest.cpp backColorTest.cpp linksTest.cpp
    LIBS veltrune_manager_extras veltrune_testsupport veltrune_qttestmain
    LABELS manager)
