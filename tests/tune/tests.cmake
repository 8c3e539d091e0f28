# The tune trailer's checksum is zlib's CRC-32.
find_package(ZLIB REQUIRED)
target_link_libraries(kelvaro_tests PRIVATE ZLIB::ZLIB)
# Until the recorder's source list takes them: the video formats.
target_sources(kelvaro_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools/record/video_format.cpp)
# Until the window backend's source list takes it: the screenshot names.
target_sources(kelvaro_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/sdl/screenshot_name.cpp)
