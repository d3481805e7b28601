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

# Fuzzing instruments every library for libFuzzer's coverage; the targets link libFuzzer itself.
if(VOLUTRAK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOLUTRAK_FUZZ needs clang (scripts/fuzz configures it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(VOLUTRAK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The layers run one way, checked at the end of the configure step, when every
# target_link_libraries call has been seen: the core libraries link no Qt, and the platform
# libraries link nothing of the catalog, the search or the two programs. The check follows the
# link dependencies of a target transitively.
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

function(_volutrak_check_links target pattern why)
  set(all "")
  _volutrak_collect_links(${target} all)
  foreach(lib IN LISTS all)
    if(lib MATCHES "${pattern}")
      message(FATAL_ERROR "${target} ${why} (found ${lib})")
    endif()
  endforeach()
endfunction()

function(_volutrak_defer_link_check target pattern why)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _volutrak_check_links \"${target}\" \"${pattern}\" \"${why}\")")
endfunction()

function(volutrak_forbid_qt target)
  _volutrak_defer_link_check(${target} "^Qt[0-9]*::|libQt[0-9]" "is a core library and must not link Qt")
endfunction()

# A platform library neither links nor includes anything of the layers above it.
function(volutrak_keep_below_catalog target)
  _volutrak_defer_link_check(${target} "^volutrak_|^setup_"
                             "is a platform library and must not link the layers above it")
  get_target_property(dir ${target} SOURCE_DIR)
  file(GLOB files ${dir}/*.cpp ${dir}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"(catalog|search|media|mainwin|cli|setup)/")
    if(includes)
      message(FATAL_ERROR "${file} is part of the platform layer and must not reach above it (${includes})")
    endif()
  endforeach()
endfunction()
