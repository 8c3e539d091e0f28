# What `cmake --install` lays out: the programs, the data file, the man pages, the desktop entry,
# the icons and the documents. The developer tools (hsc-compose, kelvaro-artgen, music-render,
# kelvaro-icon) stay in the build.
install(TARGETS kelvaro kelvaro-record kelvaro-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Stripped (`--strip`, and so the package) as Debian strips: also the compilers' .comment and the
# .note section, which CMake's plain strip keeps.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program kelvaro kelvaro-record kelvaro-pack)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${CMAKE_BINARY_DIR}/kelvaro.exe DESTINATION ${KELVARO_DATA_INSTALL_DIR})

# Man pages: Markdown in docs/man, the install's paths filled in, turned into roff by go-md2man
# and compressed as Debian wants them (gzip -9n: no name or time stamp, the same bytes each time).
find_program(KELVARO_GO_MD2MAN go-md2man REQUIRED)
find_program(KELVARO_GZIP gzip REQUIRED)
set(KELVARO_DATA_FILE_SHOWN ${CMAKE_INSTALL_FULL_DATADIR}/kelvaro/kelvaro.exe)
set(KELVARO_DOC_DIR_SHOWN ${CMAKE_INSTALL_FULL_DOCDIR})
set(KELVARO_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(man_pages)
foreach(page kelvaro kelvaro-record kelvaro-pack)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md)
  set(filled ${KELVARO_MAN_DIR}/${page}.1.md)
  configure_file(${source} ${filled} @ONLY)
  add_custom_command(
    OUTPUT ${KELVARO_MAN_DIR}/${page}.1.gz
    COMMAND ${KELVARO_GO_MD2MAN} -in ${filled} -out ${KELVARO_MAN_DIR}/${page}.1
    COMMAND ${KELVARO_GZIP} -9nf ${KELVARO_MAN_DIR}/${page}.1
    DEPENDS ${filled}
    COMMENT "Making the man page ${page}(1)"
    VERBATIM)
  list(APPEND man_pages ${KELVARO_MAN_DIR}/${page}.1.gz)
endforeach()
add_custom_target(kelvaro_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop's menu entry and its icon in each size the build scaled.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kelvaro.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${KELVARO_ICON_SIZES})
  install(FILES ${KELVARO_ICON_DIR}/kelvaro-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kelvaro.png)
endforeach()

# The documents, with the copyright and the changelog where Debian looks for them.
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog
  @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${KELVARO_GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(kelvaro_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES
  ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/docs/NOT-BUGS.md
  ${PROJECT_SOURCE_DIR}/packaging/copyright
  ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
