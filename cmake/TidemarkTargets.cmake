# Helpers every area uses to declare its targets, so that each target gets the
# project's warnings and, for tests, its CTest label. New targets hook in by
# calling one of these (or, for a plain add_library/add_executable, by linking
# tidemark_warnings themselves): tidemark_check_warnings() at the end of the
# top-level CMakeLists.txt fails the configure step for a target that does not.

# The project's compiler warnings, as usage requirements of an INTERFACE
# target. Linked PRIVATE, so the flags apply to our own sources only; Qt,
# GoogleTest and Google Benchmark headers come in as system includes through
# their imported targets and do not warn.
add_library(tidemark_warnings INTERFACE)
target_compile_options(tidemark_warnings INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow
  -Wnon-virtual-dtor
  -Wold-style-cast
  -Wcast-align
  -Woverloaded-virtual
  -Wimplicit-fallthrough
  -Wformat=2
  $<$<BOOL:${TIDEMARK_WERROR}>:-Werror>)

# A static library of our own: tidemark_add_library(name sources...).
function(tidemark_add_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE tidemark_warnings)
endfunction()

# A plain executable of our own; the test, benchmark and fuzzer helpers
# build on it: tidemark_add_executable(name sources...).
function(tidemark_add_executable target)
  add_executable(${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE tidemark_warnings)
endfunction()

# A program we ship: tidemark_add_program(name sources...). Qt's
# qt_add_executable, so Qt's per-platform finalisation applies.
function(tidemark_add_program target)
  qt_add_executable(${target} ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE tidemark_warnings)
endfunction()

# Fails the configure step when a target built from our sources does not link
# tidemark_warnings, naming the target and the fix.
function(tidemark_check_warnings directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(NOT "tidemark_warnings" IN_LIST libraries)
        message(FATAL_ERROR "Target ${target} does not link tidemark_warnings: "
          "declare it with a tidemark_add_* helper, or add "
          "target_link_libraries(${target} PRIVATE tidemark_warnings).")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tidemark_check_warnings(${subdirectory})
  endforeach()
endfunction()
