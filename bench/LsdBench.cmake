target_link_libraries(${name} PRIVATE tarvelo_lsd tarvelo_modules)
