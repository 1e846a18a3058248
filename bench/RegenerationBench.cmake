target_link_libraries(${name} PRIVATE tarvelo_payroll_calc tarvelo_modules)
