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
    tarvelo_pch(${name})
    tarvelo_unity(${name})
  else()
    # A folder not written yet: an empty interface keeps the dependants linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
endfunction()

# tarvelo_area(NAME DIR [DEPS ...] [UI_DEPS ...] [UI_UNITS ...]): a subsystem folder as
# two static libraries: NAME from its model units (no widgets), NAME_ui from the units
# named ...Frame, ...Frames, ...Form, ...Window or ...Dialog, and those UI_UNITS names
# (widgets), which links NAME.
function(tarvelo_area name dir)
  cmake_parse_arguments(A "" "" "DEPS;UI_DEPS;UI_UNITS" ${ARGN})
  set(ui_regex "(Frame|Frames|Form|Window|Dialog)\\.(cpp|h)$")
  foreach(unit ${A_UI_UNITS})
    set(ui_regex "${ui_regex}|/${unit}\\.(cpp|h)$")
  endforeach()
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
    tarvelo_pch(${name})
    tarvelo_unity(${name})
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
    tarvelo_pch(${name}_ui)
    tarvelo_unity(${name}_ui)
  else()
    add_library(${name}_ui INTERFACE)
    target_link_libraries(${name}_ui INTERFACE ${name} tarvelo_ui ${A_UI_DEPS})
  endif()
endfunction()

# tarvelo_unity(TARGET): a library's sources compiled in groups of TARVELO_UNITY_BATCH. Most
# of a source's compile time is the Qt and framework headers it shares with its neighbours;
# measured on two cores, the groups took two fifths of the time. Names a source keeps to
# itself (its unnamed namespace, its statics) must therefore not repeat within its library;
# the sources of TARVELO_UNITY_ALONE (paths under src/) are still compiled one by one.
set(TARVELO_UNITY_BATCH 8 CACHE STRING "Sources of one library compiled as one unit (0: each alone)")
# Each keeps its declaration indexes (iEstado, iNombre...) or readers under names that a
# neighbour of its library uses too.
set(TARVELO_UNITY_ALONE
  Collaboration/Agenda/AgendaNovedad.cpp
  Collaboration/Agenda/AgendaTarea.cpp
  Collaboration/Agenda/RegistroAgendaAdjunto.cpp
  Collaboration/Agenda/RegistroDestinatario.cpp
  Framework/Ui/LinkedFields.cpp
  Payroll/Calculation/ImportarFichadasPersonal.cpp
  Payroll/Calculation/Liquidacion.cpp
  Payroll/Calculation/ReciboSueldo.cpp
  Payroll/Calculation/ReciboSueldoDetalle.cpp
  Payroll/Calculation/ReporteAsistenciaPersonal.cpp
  Payroll/Model/CuentaPrincipal.cpp
  Payroll/Model/Empresa.cpp
  Payroll/Model/EmpresaCuentaBancaria.cpp
  Payroll/Model/Personal.cpp
  Payroll/Model/PersonalCuentaBancaria.cpp
  Payroll/Model/Personal_Familiar.cpp
  Statutory/F931/LineaF931.cpp
  Statutory/F931/RecalculoF931.cpp
  Statutory/Lsd/RecalculoLsd.cpp
  Statutory/Lsd/RegistrosLsd.cpp)
function(tarvelo_unity target)
  if(NOT TARVELO_UNITY_BATCH GREATER 0)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVELO_UNITY_BATCH})
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/src ${src})
    if(rel IN_LIST TARVELO_UNITY_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# tarvelo_pch(TARGET): the most used headers of Qt and the standard library precompiled,
# for a target with enough sources to pay for building them, when TARVELO_PCH is ON.
# Off by default: measured with debug information (RelWithDebInfo), reading the 145 MB
# precompiled header costs each source about the time it saves parsing, and the header
# itself takes 20 s of one core per target.
option(TARVELO_PCH "Precompile the common Qt headers" OFF)
set(TARVELO_PCH_MIN_SOURCES 6 CACHE STRING "Sources a target needs to get precompiled headers")
function(tarvelo_pch target)
  if(NOT TARVELO_PCH)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs count)
  if(count LESS TARVELO_PCH_MIN_SOURCES)
    return()
  endif()
  # QtCore's only: with debug information the widgets' headers make a precompiled
  # header so large that loading it costs what it saves
  set(headers <QObject> <QString> <QStringList> <QVariant> <functional> <memory> <vector>)
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# tarvelo_tests(DIR LIBS ... LABELS ... [LOCALES ...]): the *Test.cpp files of DIR, built into one
# test executable per set of labels (the folder's LABELS, plus those a file adds with a
# first line "// ctest-labels: data server"): the folder Framework/Ui gives
# FrameworkUiTests, and its files labelled "data" FrameworkUiDataTests. Every test of an
# executable carries exactly its set of labels. The files of one folder share an
# executable: keep their helpers and fixtures in an unnamed namespace.
# tarvelo_test_target(FILE_NAME OUT) tells which executable holds a test file.
# Most of a test file's compile time goes to the headers it shares with the folder's other
# files (Qt, GoogleTest, the framework): they are compiled in groups, so the names a file keeps
# to itself must not repeat within its folder.
set(TARVELO_TEST_UNITY_BATCH 8 CACHE STRING "Test files of one executable compiled as one unit (0: each alone)")

# tarvelo_marker_words(FILE MARKER OUT): the blank-separated words of FILE's line
# "// MARKER: word word", as a list (empty without such a line).
function(tarvelo_marker_words file marker out)
  file(STRINGS ${file} words REGEX "^// ${marker}:")
  if(words)
    string(REGEX REPLACE "^// ${marker}:[ ]*" "" words "${words}")
    string(STRIP "${words}" words)
    string(REGEX REPLACE "[ ]+" ";" words "${words}")
  endif()
  set(${out} ${words} PARENT_SCOPE)
endfunction()

# LOCALES names the machine languages (LANG) each test runs under, each a test of its own
# (the first keeps the suite's name, the others end in "@LANG"); by default C.UTF-8 alone.
function(tarvelo_tests dir)
  cmake_parse_arguments(T "" "" "LIBS;LABELS;LOCALES" ${ARGN})
  if(NOT T_LOCALES)
    set(T_LOCALES C.UTF-8)
  endif()
  get_filename_component(absdir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${absdir}/*Test.cpp)
  if(NOT srcs)
    return()
  endif()
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${absdir})
  string(REPLACE "/" "" base "${rel}")
  set(keys)
  foreach(src ${srcs})
    tarvelo_marker_words(${src} ctest-labels extra)
    set(labels ${T_LABELS} ${extra})
    list(REMOVE_DUPLICATES labels)
    # the executable's name: the folder, then the labels the file adds, capitalized; the
    # key starts with '_' because an empty list element would be skipped below
    set(key "_")
    foreach(label ${labels})
      list(FIND T_LABELS ${label} in_folder)
      if(in_folder EQUAL -1)
        string(SUBSTRING ${label} 0 1 first)
        string(TOUPPER ${first} first)
        string(SUBSTRING ${label} 1 -1 rest)
        string(REGEX REPLACE "[^A-Za-z0-9]" "" rest "${rest}")
        string(APPEND key "${first}${rest}")
      endif()
    endforeach()
    if(NOT key IN_LIST keys)
      list(APPEND keys "${key}")
      set(labels_${key} "${labels}")
      set(srcs_${key})
    endif()
    list(APPEND srcs_${key} ${src})
  endforeach()
  foreach(key IN LISTS keys)
    string(SUBSTRING ${key} 1 -1 suffix)
    set(name ${base}${suffix}Tests)
    set(labels ${labels_${key}})
    add_executable(${name} ${srcs_${key}})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${T_LIBS} tarvelo_test_support GTest::gtest GTest::gmock)
    tarvelo_pch(${name})
    if(TARVELO_TEST_UNITY_BATCH GREATER 0)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVELO_TEST_UNITY_BATCH})
    endif()
    foreach(src ${srcs_${key}})
      get_filename_component(file_name ${src} NAME_WE)
      set_property(GLOBAL PROPERTY TARVELO_TEST_TARGET_${file_name} ${name})
    endforeach()
    # one test per suite (see TarveloSuites.cmake); a file names the suites whose cases
    # must each run alone with a line "// ctest-per-case: Suite Other"
    # and the suites that mostly wait, started first so the wait overlaps the others, with
    # "// ctest-start-first: Suite" (ctest has no durations of its own on a clean clone)
    set(per_case)
    set(first)
    foreach(src ${srcs_${key}})
      tarvelo_marker_words(${src} ctest-per-case alone)
      list(APPEND per_case ${alone})
      tarvelo_marker_words(${src} ctest-start-first early)
      list(APPEND first ${early})
    endforeach()
    set(props_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
    string(CONCAT content
      "set(TARVELO_EXE \"$<TARGET_FILE:${name}>\")\n"
      "set(TARVELO_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.txt\")\n"
      "set(TARVELO_LABELS \"${labels}\")\n"
      "set(TARVELO_PER_CASE \"${per_case}\")\n"
      "set(TARVELO_START_FIRST \"${first}\")\n"
      "set(TARVELO_TIMEOUT 1200)\n"
      "set(TARVELO_LOCALES \"${T_LOCALES}\")\n"
      "include(\"${CMAKE_SOURCE_DIR}/cmake/TarveloSuites.cmake\")\n")
    file(GENERATE OUTPUT ${props_file} CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
  endforeach()
endfunction()

function(tarvelo_test_target file_name out)
  get_property(target GLOBAL PROPERTY TARVELO_TEST_TARGET_${file_name})
  set(${out} "${target}" PARENT_SCOPE)
endfunction()
