# The window's pure picture work, built into the benchmark program beside the core.
target_sources(kelvaro-bench PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/sdl/picture_scaler.cpp)
