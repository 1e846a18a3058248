target_link_libraries(${name} PRIVATE tarvelo_payments tarvelo_modules)
