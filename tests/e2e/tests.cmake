# The built program under a virtual X server, its terminal a tmux pane: Escape to the window,
# the close button, SIGTERM and SIGHUP, and Escape from the terminal with no window at all.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(x_window_poke ${CMAKE_CURRENT_LIST_DIR}/x_window_poke.cc)
target_link_libraries(x_window_poke PRIVATE PkgConfig::X11)

foreach(scenario escape close term hup terminal)
  add_test(NAME e2e.${scenario}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_e2e.sh ${scenario} $<TARGET_FILE:kelvaro>
      $<TARGET_FILE:x_window_poke> ${CMAKE_BINARY_DIR})
  # Under the sanitizers, the leaks that the leak check finds at exit lie in the libraries SDL
  # loads at run time (D-Bus, the video drivers) and unloads again in SDL_Quit, so that no
  # suppression can name them; our own code's memory is checked by the unit tests.
  set_tests_properties(e2e.${scenario} PROPERTIES TIMEOUT 180
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
