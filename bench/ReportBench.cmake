# The band report engine, its drawing and its export to PDF.
target_link_libraries(${name} PRIVATE tarvelo_report tarvelo_export Qt6::Widgets)
