# Options every target of the project shares: warnings, the include root, sanitizers.
add_library(tess_options INTERFACE)
target_include_directories(tess_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(tess_options INTERFACE -Wall -Wextra)
target_compile_definitions(tess_options INTERFACE QT_NO_KEYWORDS)
if(TESS_SANITIZE)
  target_compile_options(tess_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                -fno-sanitize-recover=undefined)
  target_link_options(tess_options INTERFACE -fsanitize=address,undefined)
endif()

# tess_test(<name> LABELS <labels...> SOURCES <files...> LIBS <targets...> [GUI] [CORE])
#   GUI: the test runs inside a QApplication (widgets, GL); CORE: inside a QCoreApplication.
#   Otherwise plain GoogleTest. Every test runs with its own home folders, emptied before each run,
#   and isolated settings, so nothing touches the developer's files.
function(tess_test name)
  cmake_parse_arguments(T "GUI;CORE" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tess_options ${T_LIBS} GTest::gtest GTest::gmock)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE tess_test_main_gui)
  elseif(T_CORE)
    target_link_libraries(${name} PRIVATE tess_test_main_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # The home folders start empty on every run, so one run's files never leak into the next.
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND sh -c "rm -rf \"$1\" && exec \"$2\"" sh ${home} $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TESSALUVINE_RESOURCES=${CMAKE_SOURCE_DIR}/resources;TessaluvineIsolatedTesting=1;XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;TESS_TEST_FIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# tess_bench(<name> SOURCES <files...> LIBS <targets...>): a Google Benchmark program in bench/.
function(tess_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE tess_options ${B_LIBS} benchmark::benchmark)
endfunction()
