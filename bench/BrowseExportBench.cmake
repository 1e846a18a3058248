target_link_libraries(${name} PRIVATE tarvelo_shell tarvelo_test_support)
