target_link_libraries(${name} PRIVATE tarvelo_f931 tarvelo_modules)
