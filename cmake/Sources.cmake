# What the native build (src/), the web build (web/) and the Windows build (windows/) all
# compile, written once for them: the sources of the libraries they share, as full paths, and the
# console font the text screen is drawn in. A source file added to one of these libraries is one
# line here.
cmake_path(SET KELVARO_SRC_DIR NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src")

# The host interfaces (kelvaro_platform).
set(KELVARO_PLATFORM_SOURCES
  platform/machine.cpp)

# The intro (kelvaro_intro); the composed tune's source is added by each build, from its own
# composition.
set(KELVARO_INTRO_SOURCES
  state.cpp
  intro/asset_block.cpp
  intro/failure_report.cpp
  intro/graphics_mode.cpp
  intro/intro.cpp
  intro/svga_driver_image.cpp
  zoom/zoom.cpp
  logo/motion.cpp
  logo/rasteriser.cpp
  logo/tex_coord.cpp
  palette/palette.cpp
  palette/static_logo.cpp
  credits/credits.cpp
  credits/credits_trailer.cpp
  intro/trailers.cpp
  music/music.cpp
  music/tune_trailer.cpp)

# The music player (kelvaro_adplug); each build links AdPlug its own way.
set(KELVARO_ADPLUG_SOURCES
  platform/adplug/fade_opl.cpp
  platform/adplug/module_check.cpp
  platform/adplug/module_file.cpp
  platform/adplug/music_engine.cpp
  platform/adplug/ticked_renderer.cpp)

# The text mode's font reader and raster (kelvaro_vga_text); its file half is the desktop's.
set(KELVARO_VGA_TEXT_SOURCES
  platform/vga_text/psf_font.cpp
  platform/vga_text/shown_screen.cpp
  platform/vga_text/text_raster.cpp)

foreach(list PLATFORM INTRO ADPLUG VGA_TEXT)
  list(TRANSFORM KELVARO_${list}_SOURCES PREPEND "${KELVARO_SRC_DIR}/")
endforeach()

# From Debian's console-setup-linux: the IBM VGA glyphs with a Unicode table. The desktop reads
# it at run time (kelvaro_vga_text_file); the web build compiles its bytes in.
set(KELVARO_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA16.psf.gz)
