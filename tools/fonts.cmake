# Vector fonts: the mvecconv converter (TrueType or OpenType to "MVC4"), the built-in default
# font compiled into the engine (library zvdefaultfont, linked by zvlib), and the
# game's font files written into ${ZV_ASSETS_DIR}/fonts by the `fonts` target.
pkg_check_modules(ZV_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_executable(mvecconv ${CMAKE_CURRENT_LIST_DIR}/mvecconv/MvecConv.cpp)
target_link_libraries(mvecconv PRIVATE PkgConfig::ZV_FREETYPE)
set_target_properties(mvecconv PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZV_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of the DejaVu TrueType fonts")
set(ZV_FONT_SANS ${ZV_DEJAVU_DIR}/DejaVuSans.ttf)
set(ZV_FONT_SERIF ${ZV_DEJAVU_DIR}/DejaVuSerif.ttf)
foreach(font ${ZV_FONT_SANS} ${ZV_FONT_SERIF})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing (Debian package fonts-dejavu-core)")
  endif()
endforeach()

# Every printable character of Latin-1; the game's files add the typographic
# quotes, dashes, bullet, ellipsis, euro and trade mark that its texts use.
set(ZV_FONT_LATIN1 "32-126,160-255")
set(ZV_FONT_GAME_CHARS "${ZV_FONT_LATIN1},8211-8212,8216-8217,8220-8221,8226,8230,8364,8482")

set(ZV_BUILTIN_FONT ${CMAKE_CURRENT_BINARY_DIR}/fonts/builtin_default.mvec)
add_custom_command(OUTPUT ${ZV_BUILTIN_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fonts
  COMMAND mvecconv ${ZV_FONT_SANS} ${ZV_BUILTIN_FONT} --chars ${ZV_FONT_LATIN1}
  DEPENDS mvecconv ${ZV_FONT_SANS}
  COMMENT "Converting the built-in default font")
add_library(zvdefaultfont STATIC)
zv_embed(zvdefaultfont zv_default_font ${ZV_BUILTIN_FONT})

# The display face for titles (the style sheet's "title" font): a free serif
# with character and the whole of Latin-1, Debian package fonts-linuxlibertine.
set(ZV_FONT_TITLE /usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf CACHE INTERNAL "The display font for titles")
if(NOT EXISTS ${ZV_FONT_TITLE})
  message(FATAL_ERROR "${ZV_FONT_TITLE} is missing (Debian package fonts-linuxlibertine)")
endif()

set(zv_font_out ${ZV_ASSETS_DIR}/fonts)
add_custom_command(OUTPUT ${zv_font_out}/default.mvec ${zv_font_out}/rosewood_fill.mvec ${zv_font_out}/title.mvec
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zv_font_out}
  COMMAND mvecconv ${ZV_FONT_SANS} ${zv_font_out}/default.mvec --chars ${ZV_FONT_GAME_CHARS}
  COMMAND mvecconv ${ZV_FONT_SERIF} ${zv_font_out}/rosewood_fill.mvec --chars ${ZV_FONT_GAME_CHARS}
  COMMAND mvecconv ${ZV_FONT_TITLE} ${zv_font_out}/title.mvec --chars ${ZV_FONT_GAME_CHARS}
  DEPENDS mvecconv ${ZV_FONT_SANS} ${ZV_FONT_SERIF} ${ZV_FONT_TITLE}
  COMMENT "Converting the game's fonts")
add_custom_target(fonts ALL
  DEPENDS ${zv_font_out}/default.mvec ${zv_font_out}/rosewood_fill.mvec ${zv_font_out}/title.mvec)
set_property(GLOBAL APPEND PROPERTY ZV_ASSET_TARGETS fonts)
