# veltrune_manager_extras: the link list editor, the "Back Color" group, help and the about box.
add_library(veltrune_manager_extras STATIC
    About.cpp About.h
    backColor.cpp backColor.h
    linkListModel.cpp linkListModel.h
    links.cpp links.h
    managerHelp.cpp managerHelp.h
    ${PROJECT_SOURCE_DIR}/resources/manager/managerExtras.qrc
)
target_include_directories(veltrune_manager_extras PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_manager_extras PUBLIC veltrune_common veltrune_platform Qt6::Widgets)
