# The tune: the score is compiled into the module bytes at build time by tools/hsc-compose.
set(KELVARO_TUNE_SCORE ${CMAKE_CURRENT_LIST_DIR}/kelvaro.score)
set(KELVARO_TUNE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/music/music_module.cpp)
set(KELVARO_TUNE_MODULE ${CMAKE_CURRENT_BINARY_DIR}/music/kelvaro.hsc)
add_custom_command(
  OUTPUT ${KELVARO_TUNE_SOURCE} ${KELVARO_TUNE_MODULE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/music
  COMMAND hsc-compose ${KELVARO_TUNE_SCORE} ${KELVARO_TUNE_SOURCE} ${KELVARO_TUNE_MODULE}
  DEPENDS hsc-compose ${KELVARO_TUNE_SCORE}
  COMMENT "Composing the tune from src/music/kelvaro.score"
  VERBATIM)
target_sources(kelvaro_core PRIVATE ${KELVARO_TUNE_SOURCE})
