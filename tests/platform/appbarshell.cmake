veltrune_add_test(appbarshell_test
    SOURCES appBarShellTest.cpp
    LIBS veltrune_appbarshell veltrune_qttestmain
    LABELS platform)
