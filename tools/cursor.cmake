# The built-in arrow cursor: drawn from an ASCII map into a palette PNG at build
# time and compiled into the engine (library zvcursor, linked by zvlib).
pkg_check_modules(ZV_CURSOR_PNG REQUIRED IMPORTED_TARGET libpng)
add_executable(zvmakecursor ${CMAKE_CURRENT_LIST_DIR}/cursor/MakeCursor.cpp)
target_link_libraries(zvmakecursor PRIVATE PkgConfig::ZV_CURSOR_PNG)
set_target_properties(zvmakecursor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(ZV_CURSOR_PNG ${CMAKE_CURRENT_BINARY_DIR}/cursor/systemcursor.png)
add_custom_command(OUTPUT ${ZV_CURSOR_PNG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/cursor
  COMMAND zvmakecursor ${CMAKE_CURRENT_LIST_DIR}/cursor/arrow.txt ${ZV_CURSOR_PNG}
  DEPENDS zvmakecursor ${CMAKE_CURRENT_LIST_DIR}/cursor/arrow.txt
  COMMENT "Drawing the built-in cursor")
add_library(zvcursor STATIC)
zv_embed(zvcursor zv_cursor_png ${ZV_CURSOR_PNG})
