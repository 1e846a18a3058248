# The script benchmark measures our interpreter against Lua 5.4 in the same run.
find_path(LUA54_INCLUDE_DIR lua.h PATH_SUFFIXES lua5.4 REQUIRED)
find_library(LUA54_LIBRARY NAMES lua5.4 REQUIRED)
target_include_directories(${name} PRIVATE ${LUA54_INCLUDE_DIR})
target_link_libraries(${name} PRIVATE tarvelo_script ${LUA54_LIBRARY})
