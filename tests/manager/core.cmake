# Tests of the manager's core: news list, saving, deleting and purging without windows, then
# the main window and the editor dialogs on the offscreen platform.
veltrune_add_test(manager_core_logic_test
    SOURCES newsListTest.cpp newsWriterTest.cpp newsRemoverTest.cpp
    LIBS veltrune_manager_core veltrune_testsupport GTest::gtest_main
    LABELS manager)

veltrune_add_test(manager_core_window_test
    SOURCES managerFixture.cpp managerFixture.h mainWindowTest.cpp newsEditorTest.cpp
            deleteNewsTest.cpp legacyFilesTest.cpp
    LIBS veltrune_manager_core veltrune_qttestmain Qt6::Test
    LABELS manager gui)
