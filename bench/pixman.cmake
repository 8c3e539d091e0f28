# pixman is the yardstick of the frame benchmarks only; the intro never links it.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(kelvaro-bench PRIVATE PkgConfig::PIXMAN)
