# The drawing tests read the saved frames back with libpng.
pkg_check_modules(ZV_SPRITE_TEST_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(test_sprite PRIVATE PkgConfig::ZV_SPRITE_TEST_PNG)
# The kit animation tests play the built animations.
add_dependencies(test_sprite assets)
