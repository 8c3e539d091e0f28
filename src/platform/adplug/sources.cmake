# AdPlug's HSC player and Nuked OPL3 emulator (with libbinio for its streams) drive the tune.
pkg_check_modules(ADPLUG REQUIRED IMPORTED_TARGET adplug libbinio)
target_link_libraries(kelvaro_core PUBLIC PkgConfig::ADPLUG)
