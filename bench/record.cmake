# The recorder's speed: whole runs of the intro on the virtual machine.
target_link_libraries(kelvaro-bench PRIVATE kelvaro_record)
target_include_directories(kelvaro-bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
