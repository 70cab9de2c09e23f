# The sound tests make their Ogg Vorbis fixtures in the test with libvorbisenc.
pkg_check_modules(ZV_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
target_link_libraries(test_sound PRIVATE PkgConfig::ZV_VORBISENC)
