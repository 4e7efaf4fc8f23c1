# veltrune_add_test(<source> LIBS ... [SOURCES ...] [LABELS ...] [TIMEOUT s] [ENVIRONMENT ...]
#                   [DEPENDS target ...])
# Builds one test program from <source> and registers it with ctest as <folder>_<file>: the
# name of the folder under tests/ and the source's stem without "Test"
# (tests/ticker/strip/scrollEngineTest.cpp is ticker_scrollEngine). A test in a part's
# sub-folder is also labelled with the part. Every test runs on Qt's offscreen platform unless it sets
# QT_QPA_PLATFORM itself (tests that need X start their own Xvfb, and exit 77 to be counted as
# skipped when it is missing). XDG_CONFIG_HOME points away from the user's own ticker settings
# and VELTRUNE_SYSCONFDIR at a folder that does not exist, so that no administrator's settings of
# this machine reach a test; a test of the settings points them at folders of its own. Tickers
# start collecting at once (VELTRUNE_START_SPREAD_MS), without the random wait that spreads an
# office's desks. DEPENDS names programs the test starts.
function(veltrune_add_test source)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;DEPENDS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" ";" parts "${relative}")
    list(GET parts 0 folder)
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "Test$" "" stem ${stem})
    set(name ${folder}_${stem})

    add_executable(${name} ${source} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE veltrune_build_options ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(ARG_DEPENDS)
        add_dependencies(${name} ${ARG_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS "${parts};${ARG_LABELS}"
        SKIP_RETURN_CODE 77
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTRUNE_SOURCE_DIR=${PROJECT_SOURCE_DIR};\
VELTRUNE_BIN_DIR=${CMAKE_BINARY_DIR}/bin;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/tests/config-home;\
VELTRUNE_SYSCONFDIR=${CMAKE_BINARY_DIR}/tests/no-administrator-settings;\
VELTRUNE_START_SPREAD_MS=0;${ARG_ENVIRONMENT}")
endfunction()
