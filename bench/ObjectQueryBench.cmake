target_link_libraries(${name} PRIVATE tarvelo_data tarvelo_test_support)
