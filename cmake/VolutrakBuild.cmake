# Compiler settings shared by every target of the project.
function(volutrak_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
  # GCC 12 with optimisation reports a false -Wrestrict overlap inside std::string for every
  # "literal" + std::string (a known fault of that release); real overlaps are left to ASan.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
  if(VOLUTRAK_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VOLUTRAK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The core libraries must stay free of Qt. The check runs at the end of the
# configure step, when every target_link_libraries call has been seen, and
# follows the link dependencies of the target transitively.
function(_volutrak_collect_links target out)
  set(seen ${${out}})
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(ilinks ${target} INTERFACE_LINK_LIBRARIES)
  foreach(lib IN LISTS links ilinks)
    if(NOT lib OR lib MATCHES "NOTFOUND$" OR lib IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${lib})
    if(TARGET ${lib})
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        list(APPEND seen ${aliased})
        _volutrak_collect_links(${aliased} seen)
      else()
        _volutrak_collect_links(${lib} seen)
      endif()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_volutrak_check_no_qt target)
  set(all "")
  _volutrak_collect_links(${target} all)
  foreach(lib IN LISTS all)
    if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "libQt[0-9]")
      message(FATAL_ERROR "${target} is a core library and must not link Qt (found ${lib})")
    endif()
  endforeach()
endfunction()

function(volutrak_forbid_qt target)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _volutrak_check_no_qt \"${target}\")")
endfunction()

# Registers a GoogleTest binary with CTest under the project's fixed test
# environment. A test may set its own TZ or locale inside the process.
find_package(GTest REQUIRED)
set(VOLUTRAK_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(MAKE_DIRECTORY ${VOLUTRAK_TEST_RUNTIME_DIR})
file(CHMOD ${VOLUTRAK_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
function(volutrak_add_test target)
  volutrak_target_defaults(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 900
    ENVIRONMENT "LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${VOLUTRAK_TEST_RUNTIME_DIR};XDG_DATA_HOME=${VOLUTRAK_TEST_RUNTIME_DIR}/data;XDG_CONFIG_HOME=${VOLUTRAK_TEST_RUNTIME_DIR}/config;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# The test binary of one test folder: every .cpp file of the folder, linked with the given
# libraries and the shared test support.
function(volutrak_add_test_folder target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARGN} volutrak_test_support)
  volutrak_add_test(${target})
endfunction()
