# The extra window tests run the engine headless through the entry tests' world helper.
target_sources(test_extra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/SpineTestSupport.cpp)
target_include_directories(test_extra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
# The slider and layered-window demo runs in a child process under a display.
add_executable(extra_demo ${CMAKE_CURRENT_SOURCE_DIR}/extra/demo/ExtraDemo.cpp)
target_link_libraries(extra_demo PRIVATE zvlib ${CMAKE_DL_LIBS})
set_target_properties(extra_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_extra extra_demo)
target_compile_definitions(test_extra PRIVATE EXTRA_DEMO="$<TARGET_FILE:extra_demo>"
  EXTRA_DEMO_SCREEN="${CMAKE_CURRENT_SOURCE_DIR}/extra/demo/extrademo.lua"
  EXTRA_LSAN_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/host/thirdparty.supp")
