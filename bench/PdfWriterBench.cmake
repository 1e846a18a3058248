# The PDF writer alone, into files.
target_link_libraries(${name} PRIVATE tarvelo_pdf)
