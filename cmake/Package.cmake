# The Debian package, made by CPack from the install above (scripts/package.sh runs it). The
# Depends line comes from dpkg-shlibdeps on the installed programs, not from a hand-kept list.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "kelvaro maintainers <maintainers@users.noreply.c-seed-4d03859f.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "BBS intro with an FM tune, a turning logo and a pulsing zoom")
# CPack puts the summary first and indents each line of this, an empty one as " .".
set(CPACK_PACKAGE_DESCRIPTION "A rebuild, for Linux desktops, of a DOS-era intro made for the Brannoch BBS.
It plays an FM tune on an emulated AdLib synthesiser, fades in a 320x200
picture in 256 colours with the board's logo, and turns and drifts a
texture-mapped copy of the logo through a zoom that pulses between 1x and 2x
until Escape is pressed. The picture fades to white and to black, and two
credit lines slide into the terminal.

Also included: kelvaro-record, which plays the intro headless into frames,
PNGs, a WAV file or a video (MP4, WebM, Matroska or GIF), and kelvaro-pack,
which makes the intro's data file from a logo, a picture and an HSC-Tracker
tune of your own.")
# Not "games": Debian keeps that section for programs in /usr/games, and an intro is watched,
# not played.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text mode in screenshots and recorded frames is drawn in a console font the programs read at
# run time, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS console-setup-linux)
# kelvaro-record --video runs the ffmpeg program.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
