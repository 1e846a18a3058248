# The page preview: rendering, the page cache and painting.
target_link_libraries(${name} PRIVATE tarvelo_printing)
