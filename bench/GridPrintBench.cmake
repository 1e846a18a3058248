# The fast text benchmark composes through the print job and writes to files.
target_link_libraries(${name} PRIVATE tarvelo_printing)
