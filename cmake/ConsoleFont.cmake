# The console font that the text screen is drawn in (KELVARO_CONSOLE_FONT, cmake/Sources.cmake),
# compiled into a program for a host that has no such file (the browser, Windows), gunzipped at
# configure time.
#   kelvaro_console_font_source(OUTPUT HEADER VARIABLE)
# writes the source OUTPUT, which includes HEADER and defines VARIABLE (a qualified name declared
# there as `extern const std::vector<uint8_t>`) as the font's bytes.
function(kelvaro_console_font_source output header variable)
  if(NOT EXISTS "${KELVARO_CONSOLE_FONT}")
    message(FATAL_ERROR "The console font '${KELVARO_CONSOLE_FONT}' is missing (console-setup-linux)")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KELVARO_CONSOLE_FONT})
  set(psf ${CMAKE_CURRENT_BINARY_DIR}/console_font.psf)
  execute_process(COMMAND gzip -dc ${KELVARO_CONSOLE_FONT} OUTPUT_FILE ${psf}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot gunzip the console font ${KELVARO_CONSOLE_FONT}")
  endif()
  file(READ ${psf} hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," KELVARO_FONT_BYTES "${hex}")
  set(KELVARO_FONT_HEADER ${header})
  set(KELVARO_FONT_VARIABLE ${variable})
  file(CONFIGURE OUTPUT ${output} CONTENT [[
// @KELVARO_CONSOLE_FONT@ gunzipped, as the build read it.
#include "@KELVARO_FONT_HEADER@"

const std::vector<uint8_t> @KELVARO_FONT_VARIABLE@ = {@KELVARO_FONT_BYTES@};
]] @ONLY)
endfunction()
