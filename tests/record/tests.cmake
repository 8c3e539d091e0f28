# The recorder's tests run its library in-process and its program as a user would.
target_link_libraries(kelvaro_tests PRIVATE kelvaro_record)
add_dependencies(kelvaro_tests kelvaro-record)
target_compile_definitions(kelvaro_tests PRIVATE
  KELVARO_RECORD_BINARY="$<TARGET_FILE:kelvaro-record>")
# Checks that need the real rotating logo or the real tune wait until those are in the tree.
if(EXISTS ${PROJECT_SOURCE_DIR}/src/logo/logo_placeholder.cpp)
  target_compile_definitions(kelvaro_tests PRIVATE KELVARO_LOGO_PLACEHOLDER=1)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/src/music/music_module_placeholder.cpp OR
   NOT EXISTS ${PROJECT_SOURCE_DIR}/src/platform/adplug/music_engine.h)
  target_compile_definitions(kelvaro_tests PRIVATE KELVARO_SILENT_BUILD=1)
endif()
