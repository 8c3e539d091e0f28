# The Debian packages the project needs: to build and play (go-md2man for the man pages, pixman
# for the icons), in addition to test, and to make and check the Debian package.
BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libadplug-dev libbinio-dev libpng-dev
  libimagequant-dev libpixman-1-dev go-md2man)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libx11-dev xvfb tmux clang-format ffmpeg)
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils man-db)
