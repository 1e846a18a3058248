target_link_libraries(${name} PRIVATE tarvelo_vouchers tarvelo_modules)
