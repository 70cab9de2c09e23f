# Fills ${ZV_ASSETS_DIR}: copies the hand-written assets/ tree and runs the
# generators of tools/assetgen/ (tile art, sounds, music, layouts, interface
# art) into it. All of them read the one style sheet, tools/assetgen/style.py.
#
# Each generator is one custom command with a stamp file, so a build with
# nothing changed regenerates nothing. Review images (contact sheet, layout
# previews) go to ${ZV_ASSETS_REVIEW_DIR}, outside the shipped assets.
#
# Other asset tools (fonts, ...) add their own target that writes into
# ${ZV_ASSETS_DIR} and register it, in any order of inclusion, with
#   set_property(GLOBAL APPEND PROPERTY ZV_ASSET_TARGETS <their target>)
# so that building `assets` builds them too.

# The system interpreter carries the Debian Python packages (PIL); a user
# interpreter earlier on PATH may not.
find_program(ZV_PYTHON3 NAMES python3 PATHS /usr/bin /bin NO_DEFAULT_PATH)
if(NOT ZV_PYTHON3)
  find_program(ZV_PYTHON3 NAMES python3 REQUIRED)
endif()
execute_process(COMMAND ${ZV_PYTHON3} -c "import PIL" RESULT_VARIABLE zv_pil_missing
  OUTPUT_QUIET ERROR_QUIET)
if(zv_pil_missing)
  message(WARNING "${ZV_PYTHON3} cannot import PIL (python3-pil): tile art cannot be generated")
endif()
execute_process(COMMAND ${ZV_PYTHON3} -c "import cairo" RESULT_VARIABLE zv_cairo_missing
  OUTPUT_QUIET ERROR_QUIET)
if(zv_cairo_missing)
  message(WARNING "${ZV_PYTHON3} cannot import cairo (python3-cairo): interface art cannot be generated")
endif()
find_program(ZV_OGGENC oggenc)
if(NOT ZV_OGGENC)
  message(WARNING "oggenc (vorbis-tools) not found: sounds cannot be generated")
  set(ZV_OGGENC oggenc)
endif()

set(ZV_ASSETGEN_DIR ${CMAKE_SOURCE_DIR}/tools/assetgen)
set(ZV_ASSETS_REVIEW_DIR ${CMAKE_BINARY_DIR}/assets-review CACHE INTERNAL "Review images of the generated assets")
set(zv_stamps ${CMAKE_BINARY_DIR}/assetgen-stamps)
file(MAKE_DIRECTORY ${ZV_ASSETS_DIR} ${ZV_ASSETS_REVIEW_DIR} ${zv_stamps})

# Hand-written files: copied as a tree whenever one of them changes; the glob is
# re-checked at build time, so new files are picked up without a re-configure.
file(GLOB_RECURSE zv_handwritten CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_custom_command(
  OUTPUT ${zv_stamps}/handwritten.stamp
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${ZV_ASSETS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/handwritten.stamp
  DEPENDS ${zv_handwritten}
  COMMENT "Copying hand-written assets"
  VERBATIM)

set(zv_common ${ZV_ASSETGEN_DIR}/assetcommon.py ${ZV_ASSETGEN_DIR}/style.py)

add_custom_command(
  OUTPUT ${zv_stamps}/tiles.stamp
  COMMAND ${ZV_PYTHON3} -B ${ZV_ASSETGEN_DIR}/gen_tiles.py
          --out ${ZV_ASSETS_DIR} --review ${ZV_ASSETS_REVIEW_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/tiles.stamp
  DEPENDS ${ZV_ASSETGEN_DIR}/gen_tiles.py ${ZV_ASSETGEN_DIR}/faces.txt ${zv_common}
  COMMENT "Generating tile art"
  VERBATIM)

set(zv_audio_stamps)
if(EXISTS ${ZV_ASSETGEN_DIR}/gen_audio.py)
add_custom_command(
  OUTPUT ${zv_stamps}/sfx.stamp
  COMMAND ${ZV_PYTHON3} -B ${ZV_ASSETGEN_DIR}/gen_audio.py --sfx
          --out ${ZV_ASSETS_DIR} --oggenc ${ZV_OGGENC}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/sfx.stamp
  DEPENDS ${ZV_ASSETGEN_DIR}/gen_audio.py ${ZV_ASSETGEN_DIR}/synth.py ${zv_common}
  COMMENT "Generating sound effects"
  VERBATIM)

add_custom_command(
  OUTPUT ${zv_stamps}/music.stamp
  COMMAND ${ZV_PYTHON3} -B ${ZV_ASSETGEN_DIR}/gen_audio.py --music
          --out ${ZV_ASSETS_DIR} --oggenc ${ZV_OGGENC}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/music.stamp
  DEPENDS ${ZV_ASSETGEN_DIR}/gen_audio.py ${ZV_ASSETGEN_DIR}/synth.py
          ${ZV_ASSETGEN_DIR}/music.txt ${zv_common}
  COMMENT "Generating music"
  VERBATIM)
  set(zv_audio_stamps ${zv_stamps}/sfx.stamp ${zv_stamps}/music.stamp)
endif()

file(GLOB zv_layout_maps CONFIGURE_DEPENDS ${ZV_ASSETGEN_DIR}/maps/*.txt)
add_custom_command(
  OUTPUT ${zv_stamps}/layouts.stamp
  COMMAND ${ZV_PYTHON3} -B ${ZV_ASSETGEN_DIR}/gen_layouts.py
          --out ${ZV_ASSETS_DIR} --review ${ZV_ASSETS_REVIEW_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/layouts.stamp
  DEPENDS ${ZV_ASSETGEN_DIR}/gen_layouts.py ${ZV_ASSETGEN_DIR}/layoutrules.py
          ${ZV_ASSETGEN_DIR}/layouts.txt ${zv_layout_maps} ${zv_common}
  COMMENT "Generating layouts"
  VERBATIM)

# The interface kit: every picture of the screens, from its table. Its review
# lays a generated board over each location, so it follows tiles and layouts.
file(GLOB zv_kit_sources CONFIGURE_DEPENDS ${ZV_ASSETGEN_DIR}/kit*.py)
add_custom_command(
  OUTPUT ${zv_stamps}/interface.stamp
  COMMAND ${ZV_PYTHON3} -B ${ZV_ASSETGEN_DIR}/gen_interface.py
          --out ${ZV_ASSETS_DIR} --review ${ZV_ASSETS_REVIEW_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${zv_stamps}/interface.stamp
  DEPENDS ${ZV_ASSETGEN_DIR}/gen_interface.py ${ZV_ASSETGEN_DIR}/interface.txt ${zv_kit_sources} ${zv_common}
          ${zv_stamps}/tiles.stamp ${zv_stamps}/layouts.stamp
  COMMENT "Generating interface art"
  VERBATIM)

add_custom_target(assets ALL
  DEPENDS ${zv_stamps}/handwritten.stamp ${zv_stamps}/tiles.stamp ${zv_audio_stamps}
          ${zv_stamps}/layouts.stamp ${zv_stamps}/interface.stamp)

# Targets registered by other asset tools join `assets` once every tool file
# has been read, whatever the order of inclusion.
function(zv_join_asset_targets)
  get_property(targets GLOBAL PROPERTY ZV_ASSET_TARGETS)
  foreach(t IN LISTS targets)
    add_dependencies(assets ${t})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zv_join_asset_targets)
