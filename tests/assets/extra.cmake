# The asset checks read the generated assets, so the tests build them first.
add_dependencies(test_assets assets)
add_test(NAME assets.layouts
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_layouts.py ${ZV_ASSETS_DIR} ${ZV_ASSETS_REVIEW_DIR})
add_test(NAME assets.repeatable
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_layouts.py ${ZV_ASSETS_DIR} ${ZV_ASSETS_REVIEW_DIR} --repeat)
set_tests_properties(assets.layouts assets.repeatable PROPERTIES TIMEOUT 300)
add_test(NAME assets.faces_distinct
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_faces.py ${ZV_ASSETS_DIR})
set_tests_properties(assets.faces_distinct PROPERTIES TIMEOUT 300)
# The interface kit, and the check that every image name the game and its
# scripts use is built (run by every change to a script or a game source).
add_test(NAME assets.interface
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_interface.py ${ZV_ASSETS_DIR})
add_test(NAME assets.interface_repeatable
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_interface.py ${ZV_ASSETS_DIR} --repeat)
add_test(NAME assets.image_names
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_SOURCE_DIR}/tools/assetgen/imagenames.py --assets ${ZV_ASSETS_DIR}
          --scripts ${CMAKE_SOURCE_DIR}/assets/scripts --sources ${CMAKE_SOURCE_DIR}/game)
add_test(NAME assets.image_name_cases
  COMMAND ${ZV_PYTHON3} -B ${CMAKE_CURRENT_LIST_DIR}/check_imagenames.py)
set_tests_properties(assets.interface assets.interface_repeatable assets.image_names assets.image_name_cases
  PROPERTIES TIMEOUT 300)
