target_link_libraries(${name} PRIVATE tarvelo_payroll_model tarvelo_test_support)
