# The sprite tests encode their PNG sheets with the image tests' fixture encoders.
target_sources(test_sprite PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image/ImageFixtures.cpp)
target_include_directories(test_sprite PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image)
