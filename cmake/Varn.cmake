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
  # In a sanitizer tree the tests start staged programs (the simulator): they report as the
  # test programs do.
  get_target_property(type ${target} TYPE)
  if(VARN_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  endif()
endfunction()

# varn_collect_links(target out [DEPENDENCIES]): appends to the list `out` every target that
# `target` links, directly or through the libraries it links; with DEPENDENCIES also the targets
# it was made to depend on (such as a plug-in that it loads).
function(varn_collect_links target out)
  set(seen ${${out}})
  set(props LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
  if(ARGN STREQUAL "DEPENDENCIES")
    list(APPEND props MANUALLY_ADDED_DEPENDENCIES)
  endif()
  foreach(prop ${props})
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        if(TARGET ${lib} AND NOT lib IN_LIST seen)
          list(APPEND seen ${lib})
          varn_collect_links(${lib} seen ${ARGN})
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Tests never read or write the user's own settings folder: a settings file left there by the
# programs would otherwise be read before the tests' own.
set(VARN_TEST_CONFIG_HOME ${CMAKE_BINARY_DIR}/test-config-home)

# varn_add_gtest(name SOURCES ... LIBS ... [THREADS]): one GoogleTest executable registered with
# CTest. Tests run from the build tree and find the stage folder and the fixtures through
# support/TestPaths.h.
# THREADS marks a program whose tests start threads, which the ThreadSanitizer tree runs.
function(varn_add_gtest name)
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varn_test_paths GTest::gtest GTest::gtest_main GTest::gmock
                        Threads::Threads)
  # The PLC-type fixtures need the test plug-ins next to them.
  foreach(plugin fixture_sysblock_plugin fixture_driver_plugin fixture_driver_plugin_no_upload)
    add_dependencies(${name} ${plugin})
  endforeach()
  set_target_properties(${name} PROPERTIES VARN_THREADS "${ARG_THREADS}")
  # What the program links is known only once its folder has been read to the end. (A deferred
  # call reads its variables when it runs, so the name goes in as text.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL varn_register_gtest [[${name}]])")
endfunction()

# Registers a GoogleTest program with its label: "core" for a program that neither links nor
# loads Qt Widgets, "core-threads" for such a program marked THREADS, "windows" for the rest. A
# sanitizer tree builds (varn_sanitized_tests) and runs (ctest -L core, or -L threads under
# ThreadSanitizer) only the ones its label names; the others stay unbuilt there.
function(varn_register_gtest name)
  set(links "")
  varn_collect_links(${name} links DEPENDENCIES)
  get_target_property(threads ${name} VARN_THREADS)
  if("Qt6::Widgets" IN_LIST links)
    set(label windows)
  elseif(threads)
    set(label core-threads)
  else()
    set(label core)
  endif()
  if(VARN_SANITIZE AND NOT label STREQUAL "windows")
    if(NOT VARN_SANITIZE MATCHES "thread" OR label STREQUAL "core-threads")
      add_dependencies(varn_sanitized_tests ${name})
    endif()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${VARN_TEST_CONFIG_HOME}"
               TIMEOUT 300 LABELS ${label})
endfunction()

# varn_add_qtest(name SOURCES ... LIBS ... [WATCH_MODALS]): one QtTest executable (widgets run
# offscreen). WATCH_MODALS: a modal window that no script of the test answers fails the running
# test at once and is closed (tests/support/ModalWatch.h).
function(varn_add_qtest name)
  cmake_parse_arguments(ARG "WATCH_MODALS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WATCH_MODALS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ModalWatch.cpp)
  endif()
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varn_test_paths Qt6::Test Qt6::Widgets)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=set:${VARN_TEST_CONFIG_HOME}" TIMEOUT 300 LABELS windows)
endfunction()

# varn_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program; built, not run by CTest.
function(varn_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} varn_test_paths benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()

# varn_check_namespace(folder inner): every source under folder that opens the namespace Tovra
# opens the program's own inline namespace in it (namespace Tovra { inline namespace <inner> {),
# so that classes of the same name in VarnSoft and VarnPanel never become one when a program links
# both. The nested form (not Tovra::inline <inner>) is the one ctags and the tools built on it read.
function(varn_check_namespace folder inner)
  file(GLOB_RECURSE sources ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} opened REGEX "^[ \t]*namespace[ \t]+Tovra([ \t]*[{:]|$)")
    foreach(line ${opened})
      if(NOT line MATCHES "^namespace Tovra [{] inline namespace ${inner} [{]$")
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
        message(FATAL_ERROR "${name} opens \"${line}\": the code of ${folder}/ stands in "
                            "\"namespace Tovra { inline namespace ${inner} {\"")
      endif()
    endforeach()
  endforeach()
endfunction()

# varn_warnings_as_errors(dir): the project's own sources (those outside the build tree) of every
# target defined in dir and the folders below it compile with -Werror. What Qt's tools generate
# is not ours and stays as it is: moc's and rcc's sources lie in the build tree, and the folder
# from which our sources include moc's X.moc and uic's ui_X.h becomes a system folder, for the
# target and for the users it hands the folder on to, as Qt's and the system's own headers are
# already.
function(varn_warnings_as_errors dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sourceDir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")  # objects of another target: their own sources count there
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} generated)
      if(generated)
        continue()
      endif()
      # A source that two targets of one folder share gets the option once.
      get_property(options SOURCE ${path} TARGET_DIRECTORY ${target} PROPERTY COMPILE_OPTIONS)
      if(NOT "-Werror" IN_LIST options)
        set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Werror)
      endif()
    endforeach()
    get_target_property(moc ${target} AUTOMOC)
    get_target_property(uic ${target} AUTOUIC)
    if(moc OR uic)
      get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen)
        get_target_property(binaryDir ${target} BINARY_DIR)
        set(autogen ${binaryDir}/${target}_autogen)
      endif()
      target_include_directories(${target} SYSTEM PRIVATE ${autogen}/include)
      # A library whose headers include its ui_X.h hands the folder on to its users.
      get_target_property(public ${target} INTERFACE_INCLUDE_DIRECTORIES)
      if("${autogen}/include" IN_LIST public)
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${autogen}/include)
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    varn_warnings_as_errors(${subdir})
  endforeach()
endfunction()
