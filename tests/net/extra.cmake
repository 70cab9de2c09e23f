# The network tests hold every call to a frame's time budget.
set(ZV_RUN_ALONE "HiscoresTest.*:HttpTest.*:HttpIdle.*:HttpArguments.*")
# The HTTP tests set libcurl's options beside the engine's.
pkg_check_modules(ZV_NET_TEST_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(test_net PRIVATE PkgConfig::ZV_NET_TEST_CURL)
