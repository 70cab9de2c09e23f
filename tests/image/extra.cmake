# The decoder tests write broken PNG files with libpng itself.
pkg_check_modules(ZV_IMAGE_TEST_PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(test_image PRIVATE PkgConfig::ZV_IMAGE_TEST_PNG)
