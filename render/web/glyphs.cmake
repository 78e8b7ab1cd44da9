# The glyph table of the browser's text, made at build time from Debian's X11 75-dpi Helvetica
# 12 (package xfonts-75dpi) through pcf2bdf, and the text drawer that reads it. The browser
# build draws with it; the desktop's drawing tests hold it against GLUT's own bitmap text.
find_file(TUMBRIX_HELVETICA_12 helvR12.pcf.gz PATHS /usr/share/fonts/X11/75dpi
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "X11 75-dpi Helvetica 12 (Debian package xfonts-75dpi)")
find_program(TUMBRIX_PCF2BDF pcf2bdf NO_CMAKE_FIND_ROOT_PATH DOC "pcf2bdf (Debian package pcf2bdf)")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(NOT TUMBRIX_HELVETICA_12 OR NOT TUMBRIX_PCF2BDF)
  message(FATAL_ERROR "the browser's glyphs need xfonts-75dpi and pcf2bdf (scripts/web installs them)")
endif()

set(glyph_dir ${CMAKE_BINARY_DIR}/generated/render/web)
add_custom_command(
  OUTPUT ${glyph_dir}/glyph_table.h
  COMMAND ${CMAKE_COMMAND} -E make_directory ${glyph_dir}
  COMMAND ${TUMBRIX_PCF2BDF} -o ${glyph_dir}/helvR12.bdf ${TUMBRIX_HELVETICA_12}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/render/web/make_glyph_table.py
          ${glyph_dir}/helvR12.bdf ${glyph_dir}/glyph_table.h
  DEPENDS ${PROJECT_SOURCE_DIR}/render/web/make_glyph_table.py ${TUMBRIX_HELVETICA_12}
  COMMENT "Glyph table from helvR12.pcf.gz")

add_library(tumbrix_glyph_text STATIC
  ${PROJECT_SOURCE_DIR}/render/web/glyph_text.cpp ${glyph_dir}/glyph_table.h)
target_include_directories(tumbrix_glyph_text PUBLIC ${PROJECT_SOURCE_DIR}
                           PRIVATE ${CMAKE_BINARY_DIR}/generated)
