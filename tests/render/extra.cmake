# The render tests share the image tests' fixture encoders.
target_sources(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image/ImageFixtures.cpp)
target_include_directories(test_render PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/image)
