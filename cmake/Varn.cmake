# Small helpers shared by every area.

# varn_add_subdirs(): adds every direct sub-folder that has a CMakeLists.txt, in name order.
function(varn_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# varn_stage(target [SUBDIR dir]): puts a program or shared library into the runnable tree.
function(varn_stage target)
  cmake_parse_arguments(ARG "" "SUBDIR" "" ${ARGN})
  set(dest ${VARN_STAGE_DIR})
  if(ARG_SUBDIR)
    set(dest ${VARN_STAGE_DIR}/${ARG_SUBDIR})
  endif()
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${dest}
    LIBRARY_OUTPUT_DIRECTORY ${dest}
    BUILD_RPATH "$ORIGIN")
endfunction()

# varn_add_gtest(name SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
# Tests run from the build tree with the stage folder and the fixtures at hand.
function(varn_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VARN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VARN_STAGE_DIR="${VARN_STAGE_DIR}"
    VARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VARN_TEST_PLUGIN_DIR="${CMAKE_BINARY_DIR}/test-plugins")
  # The PLC-type fixtures need the test plug-ins next to them.
  foreach(plugin fixture_sysblock_plugin fixture_driver_plugin fixture_driver_plugin_no_upload)
    add_dependencies(${name} ${plugin})
  endforeach()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# varn_add_qtest(name SOURCES ... LIBS ...): one QtTest executable (widgets run offscreen).
function(varn_add_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  target_compile_definitions(${name} PRIVATE
    VARN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    VARN_STAGE_DIR="${VARN_STAGE_DIR}"
    VARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# varn_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program; built, not run by CTest.
function(varn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE
      VARN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
      VARN_STAGE_DIR="${VARN_STAGE_DIR}")
  endif()
endfunction()
