# The window's pure picture work, built into the test program beside the core.
target_sources(kelvaro_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/sdl/picture_scaler.cpp)
