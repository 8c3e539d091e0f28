# The tune trailer's checksum is zlib's CRC-32.
find_package(ZLIB REQUIRED)
target_link_libraries(kelvaro_tests PRIVATE ZLIB::ZLIB)
