# The text tests compare against FreeType and run the font converter.
pkg_check_modules(ZV_TEXT_TEST_FT REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(test_text PRIVATE PkgConfig::ZV_TEXT_TEST_FT)
add_dependencies(test_text mvecconv fonts)
target_compile_definitions(test_text PRIVATE MVECCONV_TOOL="$<TARGET_FILE:mvecconv>"
  ZV_FONT_SANS_TTF="${ZV_DEJAVU_DIR}/DejaVuSans.ttf" ZV_FONT_SERIF_TTF="${ZV_DEJAVU_DIR}/DejaVuSerif.ttf"
  ZV_FONT_TITLE_OTF="${ZV_FONT_TITLE}" ZV_TEST_ASSETS_DIR="${ZV_ASSETS_DIR}")
