# veltrune_manager_core: data module, main window, news list, editor dialogs, deleting and
# purging; and the VeltruneTickerManager executable over it.
add_library(veltrune_manager_core STATIC
    addNews.cpp addNews.h
    columnFit.cpp columnFit.h
    data_module.cpp data_module.h
    editNews.cpp editNews.h
    main.cpp main.h
    newsEditor.cpp newsEditor.h
    newsList.cpp newsList.h
    newsRemover.cpp newsRemover.h
    newsWriter.cpp newsWriter.h
)
target_include_directories(veltrune_manager_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_manager_core PUBLIC veltrune_common veltrune_platform Qt6::Widgets)
if(TARGET veltrune_manager_extras)
    target_link_libraries(veltrune_manager_core PUBLIC veltrune_manager_extras)
endif()

add_executable(VeltruneTickerManager VeltruneTickerManager.cpp)
target_link_libraries(VeltruneTickerManager PRIVATE veltrune_manager_core)

# The user guide of all three programs opens from beside the program.
if(EXISTS ${PROJECT_SOURCE_DIR}/resources/guide.htm)
    configure_file(${PROJECT_SOURCE_DIR}/resources/guide.htm
                   ${CMAKE_BINARY_DIR}/bin/guide.htm COPYONLY)
endif()
