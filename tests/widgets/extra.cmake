# The image-window demo draws image windows on a real display in a child process.
add_executable(image_window_demo ${CMAKE_CURRENT_SOURCE_DIR}/widgets/demo/ImageWindowDemo.cpp)
target_link_libraries(image_window_demo PRIVATE zvlib ${CMAKE_DL_LIBS})
set_target_properties(image_window_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_widgets image_window_demo)
target_compile_definitions(test_widgets PRIVATE IMAGE_WINDOW_DEMO="$<TARGET_FILE:image_window_demo>"
  IMAGE_WINDOW_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
# The slider and layered-window demo runs in a child process under a display.
add_executable(slider_demo ${CMAKE_CURRENT_SOURCE_DIR}/widgets/demo/SliderDemo.cpp)
target_link_libraries(slider_demo PRIVATE zvlib zvtestsupport ${CMAKE_DL_LIBS})
set_target_properties(slider_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_widgets slider_demo)
target_compile_definitions(test_widgets PRIVATE SLIDER_DEMO="$<TARGET_FILE:slider_demo>"
  SLIDER_DEMO_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/widgets/demo/sliderdemo.lua"
  SLIDER_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
set(ZV_RUN_ALONE "ImageWindowOnDisplay.*:XvfbSliderDemo.*")
