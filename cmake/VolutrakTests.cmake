# Test support of the build, included only when the tests are built.

# Registers a GoogleTest binary with CTest under the project's fixed test
# environment. A test may set its own TZ or locale inside the process.
find_package(GTest REQUIRED)
set(VOLUTRAK_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${VOLUTRAK_TEST_RUNTIME_DIR})
file(CHMOD ${VOLUTRAK_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(VOLUTRAK_TEST_ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${VOLUTRAK_TEST_RUNTIME_DIR};XDG_DATA_HOME=${VOLUTRAK_TEST_RUNTIME_DIR}/data;XDG_CONFIG_HOME=${VOLUTRAK_TEST_RUNTIME_DIR}/config;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
function(volutrak_add_test target)
  volutrak_target_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "${VOLUTRAK_TEST_ENVIRONMENT}")
endfunction()

# The test binary of one test folder: the sources after SOURCES, linked with the libraries
# after LIBRARIES and the shared test support.
function(volutrak_add_test_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;SOURCES")
  add_executable(${target} ${arg_SOURCES})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} volutrak_test_support)
  volutrak_add_test(${target})
endfunction()
