# Listing benchmark of the manager: a plain program that prints its figures.
add_executable(manager_bench manager/newsListBench.cpp)
target_link_libraries(manager_bench PRIVATE veltrune_manager_core)
set_target_properties(manager_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
