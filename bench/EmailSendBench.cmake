# The sink server is the tests' scripted SMTP server; the floor calls libcurl itself.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(${name} PRIVATE tarvelo_email tarvelo_test_support PkgConfig::CURL)
