# ac_library(NAME DIR...): a static library of every .cpp directly in the
# given folders. A folder without sources yet still yields a usable target.
function(ac_library name)
  set(sources "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
  endif()
endfunction()

# Libraries every test and benchmark links: the whole game on the headless
# backend, plus the SDL backend for the device tests.
set(AC_ALL_LIBS ac_scenes ac_game ac_core ac_headless ac_sdl ac_platform)
