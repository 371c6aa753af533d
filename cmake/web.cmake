# The browser build's program: arrowclash.js and arrowclash.wasm, started by
# the page in web/ (tools/build-web lays out the site).
set_target_properties(arrowclash PROPERTIES SUFFIX ".js")
file(WRITE ${CMAKE_BINARY_DIR}/sdl-js-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(arrowclash PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=268435456
  -sTOTAL_STACK=8388608
  -sMODULARIZE=1
  -sEXPORT_NAME=ArrowClash
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','IDBFS','ccall']"
  -lidbfs.js
  -lhtml5
  # What SDL's own code calls in emscripten's JavaScript library (from a
  # file: the names start with a dollar, which no shell line keeps).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-js-functions.json)
if(ARROWCLASH_WEB_THREADS)
  # Worker threads start ahead: a thread created later would wait for the
  # page's event loop, which the frame that waits for it holds up.
  target_link_options(arrowclash PRIVATE -sPTHREAD_POOL_SIZE=12)
endif()
