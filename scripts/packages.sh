# The Debian packages the project needs: to build and play (go-md2man for the man pages, pixman
# for the icons, the console fonts for text mode in pictures), for the browser build, for the
# Windows build (mingw-w64 with its zlib, dpkg-dev for the source packages, zip, and wine to
# run what it makes), in addition to test (the web and the Windows builds and Chromium among
# them; clang and its runtime for the fuzzers; openbox for fullscreen under a window manager;
# socat for the door's listener and caller, and ansilove to render what the caller got), for
# the benchmarks (with the tests' X client that drives the window), to make the Debian package
# (dpkg-shlibdeps; CPack picks the programs out with file) and to check it.
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libadplug-dev libbinio-dev libpng-dev
  libimagequant-dev libpixman-1-dev go-md2man zlib1g-dev console-setup-linux
  libchafa-dev)
WEB_PACKAGES=(emscripten binaryen nodejs dpkg-dev)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev zip wine64)
TEST_PACKAGES=("${WEB_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" chromium libgtest-dev
  libbenchmark-dev libx11-dev libxdamage-dev xvfb openbox tmux clang libclang-rt-dev
  clang-format ffmpeg xterm socat ansilove)
BENCH_PACKAGES=(libbenchmark-dev libgtest-dev libx11-dev libxdamage-dev xvfb)
PACKAGE_PACKAGES=(dpkg-dev file)
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils man-db)
