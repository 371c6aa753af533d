# ac_library(NAME DIR...): a static library of every .cpp directly in the
# given folders.
function(ac_library name)
  set(sources "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer with no sources yet: an empty translation unit keeps it a
    # normal static library that others can link against.
    set(empty ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
    file(WRITE ${empty} "// ${name} has no sources yet\n")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
endfunction()

# ac_cxx_string(VAR VALUE): VALUE escaped for a C++ string literal.
function(ac_cxx_string var value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# Libraries every test and benchmark links: the whole game on the headless
# backend, plus the SDL backend for the device tests.
set(AC_ALL_LIBS ac_scenes ac_game ac_core ac_headless ac_sdl ac_platform)
