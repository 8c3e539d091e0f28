# AdPlug's HSC player and its Nuked OPL emulator, with libbinio, compiled from their Debian
# source trees (KELVARO_ADPLUG_SOURCE, KELVARO_LIBBINIO_SOURCE) for a build without the host's
# libraries (the browser, Windows): only what the HSC player needs, and a stand-in for the player
# database that adplug.cpp would bring. Nuked OPL's source is compiled by src/platform/opl2's
# nuked_opl.c, with a generate for the chip's first register bank beside it (adplug_nuked).
# Defines adplug_hsc.
foreach(input KELVARO_ADPLUG_SOURCE KELVARO_LIBBINIO_SOURCE)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "${input} is not set or does not exist: '${${input}}'")
  endif()
endforeach()
set(ADPLUG_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${ADPLUG_INCLUDE})
file(CREATE_LINK ${KELVARO_ADPLUG_SOURCE}/src ${ADPLUG_INCLUDE}/adplug SYMBOLIC)
set(ENABLE_STRING 1)
set(ENABLE_IOSTREAM 0)
set(ISO_STDLIB 1)
set(WITH_MATH 1)
set(TYPE_INT "long long")
set(TYPE_FLOAT "long double")
configure_file(${KELVARO_LIBBINIO_SOURCE}/src/binio.h.in ${ADPLUG_INCLUDE}/binio.h @ONLY)
file(WRITE ${CMAKE_BINARY_DIR}/adplug_database.cpp
  "#include <adplug/adplug.h>\nCAdPlugDatabase* CAdPlug::database = nullptr;\n")
add_library(adplug_hsc STATIC
  ${KELVARO_ADPLUG_SOURCE}/src/hsc.cpp
  ${KELVARO_ADPLUG_SOURCE}/src/player.cpp
  ${KELVARO_ADPLUG_SOURCE}/src/fprovide.cpp
  ${KELVARO_ADPLUG_SOURCE}/src/nemuopl.cpp
  ${KELVARO_ADPLUG_SOURCE}/src/debug.c
  ${KELVARO_LIBBINIO_SOURCE}/src/binio.cpp
  ${KELVARO_LIBBINIO_SOURCE}/src/binfile.cpp
  ${CMAKE_BINARY_DIR}/adplug_database.cpp)
target_include_directories(adplug_hsc SYSTEM PUBLIC ${ADPLUG_INCLUDE} ${KELVARO_LIBBINIO_SOURCE}/src)
target_compile_definitions(adplug_hsc PRIVATE stricmp=strcasecmp)
target_compile_options(adplug_hsc PRIVATE -w $<$<COMPILE_LANGUAGE:CXX>:-Wno-register> -fno-exceptions)

add_library(adplug_nuked STATIC ${KELVARO_SRC_DIR}/platform/opl2/nuked_opl.c)
target_include_directories(adplug_nuked PRIVATE ${KELVARO_SRC_DIR})
target_include_directories(adplug_nuked SYSTEM PRIVATE ${ADPLUG_INCLUDE})
target_compile_options(adplug_nuked PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${KELVARO_WERROR}>:-Werror>)
target_link_libraries(adplug_hsc PUBLIC adplug_nuked)
