# The recorder's tests run its library in-process and its program as a user would.
target_link_libraries(kelvaro_tests PRIVATE kelvaro_record)
add_dependencies(kelvaro_tests kelvaro-record)
target_compile_definitions(kelvaro_tests PRIVATE
  KELVARO_RECORD_BINARY="$<TARGET_FILE:kelvaro-record>")
