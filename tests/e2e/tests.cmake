# The built program under a virtual X server, its terminal a tmux pane: Escape to the window,
# the close button, SIGTERM and SIGHUP, and Escape from the terminal with no window at all.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(x_window_poke ${CMAKE_CURRENT_LIST_DIR}/x_window_poke.cc)
target_link_libraries(x_window_poke PRIVATE PkgConfig::X11)

foreach(scenario escape close term hup terminal)
  add_test(NAME e2e.${scenario}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${scenario} $<TARGET_FILE:kelvaro>
      $<TARGET_FILE:x_window_poke> ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e.${scenario} PROPERTIES TIMEOUT 180)
endforeach()
