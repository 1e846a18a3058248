# tarvelo_library(NAME DIR [DEPS ...]): one static library from every source of a folder.
function(tarvelo_library name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  if(srcs)
    file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
    add_library(${name} STATIC ${all})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    # A folder not written yet: an empty interface keeps the dependants linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# tarvelo_area(NAME DIR [DEPS ...] [UI_DEPS ...]): a subsystem folder as two static
# libraries: NAME from its model units (no widgets), NAME_ui from the units named
# ...Frame, ...Frames, ...Form, ...Window or ...Dialog (widgets), which links NAME.
function(tarvelo_area name dir)
  cmake_parse_arguments(A "" "" "DEPS;UI_DEPS" ${ARGN})
  set(ui_regex "(Frame|Frames|Form|Window|Dialog)\\.(cpp|h)$")
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  set(model_files ${all})
  list(FILTER model_files EXCLUDE REGEX "${ui_regex}")
  set(ui_files ${all})
  list(FILTER ui_files INCLUDE REGEX "${ui_regex}")
  set(model_srcs ${model_files})
  list(FILTER model_srcs INCLUDE REGEX "\\.(cpp|qrc)$")
  if(model_srcs)
    add_library(${name} STATIC ${model_files})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
  set(ui_srcs ${ui_files})
  list(FILTER ui_srcs INCLUDE REGEX "\\.cpp$")
  if(ui_srcs)
    add_library(${name}_ui STATIC ${ui_files})
    target_include_directories(${name}_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name}_ui PUBLIC ${name} tarvelo_ui ${A_UI_DEPS})
  else()
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} tarvelo_ui ${A_UI_DEPS})
  endif()
endfunction()

# tarvelo_tests(DIR LIBS ... LABELS ...): one test executable per *Test.cpp in DIR.
# A file may add labels of its own with a line "// ctest-labels: data server".
function(tarvelo_tests dir)
  cmake_parse_arguments(T "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*Test.cpp)
  foreach(src ${srcs})
    get_filename_component(name ${src} NAME_WE)
    set(labels ${T_LABELS})
    file(STRINGS ${src} extra REGEX "^// ctest-labels:")
    if(extra)
      string(REGEX REPLACE "^// ctest-labels:[ ]*" "" extra "${extra}")
      string(REPLACE " " ";" extra "${extra}")
      list(APPEND labels ${extra})
    endif()
    list(REMOVE_DUPLICATES labels)
    add_executable(${name} ${src})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tarvelo_test_support GTest::gtest GTest::gmock)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_LIST ${name}_TESTS)
    # List-valued properties (several labels, several variables) do not survive the
    # discovery's own PROPERTIES: a script run after it sets them on the tests found.
    set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${props_file}
      "if(DEFINED ${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\"\n"
      "    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8\" TIMEOUT 600)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
  endforeach()
endfunction()
