# The packer's library is tested in-process; its program and the artwork generator as built.
target_link_libraries(kelvaro_tests PRIVATE kelvaro_pack_lib)
target_compile_definitions(kelvaro_tests PRIVATE
  KELVARO_PACK_BINARY="$<TARGET_FILE:kelvaro-pack>"
  KELVARO_ARTGEN_BINARY="$<TARGET_FILE:kelvaro-artgen>"
  KELVARO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(kelvaro_tests kelvaro-pack kelvaro-artgen kelvaro_data_file)
