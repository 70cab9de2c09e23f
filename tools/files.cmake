# File-format tools: zvpack writes a ".zvp" pack from a folder, zxml wraps a file
# in the "ZXML" container. Both are used by the tests and to package assets.
add_executable(zvpack ${CMAKE_CURRENT_LIST_DIR}/zvpack/zvpack.cpp)
add_executable(zxml ${CMAKE_CURRENT_LIST_DIR}/zxml/zxml.cpp)
pkg_check_modules(ZV_ZLIB REQUIRED IMPORTED_TARGET zlib)
target_link_libraries(zxml PRIVATE PkgConfig::ZV_ZLIB)
