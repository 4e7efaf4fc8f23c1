veltrune_add_test(platform_layers_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/platformLayersTest.cpp
    LIBS veltrune_platform veltrune_testsupport veltrune_qttestmain
    LABELS platform)
