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
