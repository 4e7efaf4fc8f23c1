# veltrune_drivemapping: drive V: as a symbolic link in the home folder.
add_library(veltrune_drivemapping STATIC
    driveMapping.cpp driveMapping.h
)
target_include_directories(veltrune_drivemapping PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(veltrune_drivemapping PUBLIC veltrune_platform)
