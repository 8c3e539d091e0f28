# Where the install puts things (GNUInstallDirs, so CMAKE_INSTALL_PREFIX and DESTDIR hold), and
# the one fact the programs need from it: the data file's path from the folder of the programs.
# Included before the targets, which take KELVARO_DATA_FROM_BIN as a definition.
include(GNUInstallDirs)

set(KELVARO_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kelvaro)
file(RELATIVE_PATH KELVARO_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/kelvaro/kelvaro.exe)
