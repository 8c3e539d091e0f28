# The Debian packages the project needs: to build and play, and in addition to test.
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libadplug-dev libbinio-dev libpng-dev
  libimagequant-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libpixman-1-dev libx11-dev xvfb tmux clang-format
  ffmpeg)
