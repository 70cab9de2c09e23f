# The tests build their packs and "ZXML" fixtures with the tools.
add_dependencies(test_strings zvpack zxml)
target_compile_definitions(test_strings PRIVATE ZVPACK_TOOL="$<TARGET_FILE:zvpack>" ZXML_TOOL="$<TARGET_FILE:zxml>")
