include(GoogleTest)

# kotoriba_engine_library(name sources...): a library without Qt, registered
# for the fuzz targets.
function(kotoriba_engine_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  set_property(GLOBAL APPEND PROPERTY KOTORIBA_ENGINE_LIBS ${name})
endfunction()

# kotoriba_add_test(name SOURCES ... LIBS ... [GUI]): one GoogleTest program
# whose cases CTest lists by name ("name.Suite.Case"), so that one case can be
# run with `ctest -R`. GUI tests run on Qt's offscreen platform and carry the
# label "gui"; the others carry "engine" and also run under the sanitizers.
# The cases are listed when the tests run (PRE_TEST), not at build time: a GUI
# program then needs no display while it is built, and a sanitizer build lists
# them with the same environment as it runs them.
function(kotoriba_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  if(T_GUI AND NOT KOTORIBA_GUI)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Each property takes one value here: a list would be split into words by
  # the discovery script, so the two variables go in two properties.
  # A hung test fails after two minutes rather than holding the run.
  set(properties TIMEOUT 120 ENVIRONMENT_MODIFICATION "KOTORIBA_TEST_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
  if(T_GUI)
    list(APPEND properties LABELS gui ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  else()
    list(APPEND properties LABELS engine)
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# kotoriba_add_tests_in_folder(LIBS ... [GUI]): one test program per *_test.cpp
# of the calling folder, named after its path below tests/ (import/ui/x_test.cpp
# is import_ui_x_test).
function(kotoriba_add_tests_in_folder)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" folder "${folder}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${sources})
    get_filename_component(stem ${src} NAME_WE)
    if(T_GUI)
      kotoriba_add_test(${folder}_${stem} SOURCES ${src} LIBS ${T_LIBS} GUI)
    else()
      kotoriba_add_test(${folder}_${stem} SOURCES ${src} LIBS ${T_LIBS})
    endif()
  endforeach()
endfunction()
