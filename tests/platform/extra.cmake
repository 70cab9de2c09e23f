# The configuration tests share the file tests' fixture, which builds packs and "ZXML" files with the tools.
add_dependencies(test_platform zvpack zxml)
target_compile_definitions(test_platform PRIVATE ZVPACK_TOOL="$<TARGET_FILE:zvpack>" ZXML_TOOL="$<TARGET_FILE:zxml>")
