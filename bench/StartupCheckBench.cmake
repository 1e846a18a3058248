target_link_libraries(${name} PRIVATE tarvelo_modules Qt6::Widgets)
