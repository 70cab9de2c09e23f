# The tests build their packs and "ZXML" fixtures with the tools.
add_dependencies(test_xml zvpack zxml)
target_compile_definitions(test_xml PRIVATE ZVPACK_TOOL="$<TARGET_FILE:zvpack>" ZXML_TOOL="$<TARGET_FILE:zxml>")
# The container tests compress their broken fixtures with zlib itself.
pkg_check_modules(ZV_XML_TEST_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(test_xml PRIVATE PkgConfig::ZV_XML_TEST_ZLIB)
