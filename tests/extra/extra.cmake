# The extra window tests run the engine headless through the entry tests' world helper.
target_sources(test_extra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp)
target_include_directories(test_extra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
