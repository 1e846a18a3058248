target_link_libraries(${name} PRIVATE tarvelo_designer_ui)
