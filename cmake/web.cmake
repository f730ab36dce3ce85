# In a browser tab: the page draws with xterm.js and plays with Web Audio.
# No ncursesw or SDL2 here (emscripten's ports would be downloaded).

# The list of functions that can wait is read from the glue as emscripten
# 3.1.6 (Debian 12's package) writes it; another version's glue is shaped
# otherwise, and a list read wrongly would break the page at its first
# wait, so another version is refused here rather than trusted.
set(ZYRAN_EMSCRIPTEN 3.1.6)
if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL ZYRAN_EMSCRIPTEN)
  message(FATAL_ERROR "The page is built with emscripten ${ZYRAN_EMSCRIPTEN} (Debian 12's emscripten package, "
    "which scripts/install-deps.sh installs), and this is emscripten ${EMSCRIPTEN_VERSION}: the list of "
    "functions that can wait is read from the glue as ${ZYRAN_EMSCRIPTEN} writes it.")
endif()
set(web_sources
  src/app/web_main.cpp
  src/frontend/shared/posix_storage.cpp
  src/frontend/shared/system_time.cpp
  src/frontend/web/web_sound.cpp
  src/frontend/web/web_storage.cpp
  src/frontend/web/web_terminal.cpp
)
# Named functions (--profiling-funcs) for the list below; the names are
# stripped from the page's copy after the link.
set(web_options
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 --profiling-funcs
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sMALLOC=emmalloc -sTEXTDECODER=2 -sFORCE_FILESYSTEM -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','addRunDependency','removeRunDependency']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_zyran_check_save']")
# Asyncify instruments only the functions that can be on the stack while
# the page waits; left to itself it takes every call through a pointer
# for one that can wait. The game is linked once uninstrumented to find
# them (scripts/wait-paths.py), then again with that list.
set(can_wait ${CMAKE_BINARY_DIR}/can-wait.txt)
add_executable(zyran47_calls ${web_sources})
target_link_libraries(zyran47_calls PRIVATE zyran_play)
target_link_options(zyran47_calls PRIVATE ${web_options} "-sASYNCIFY_ONLY=['main']")
set_target_properties(zyran47_calls PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/calls)
add_custom_command(OUTPUT ${can_wait}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/wait-paths.py list
          ${CMAKE_BINARY_DIR}/calls/zyran47_calls.wasm ${CMAKE_BINARY_DIR}/calls/zyran47_calls.js ${can_wait}
  DEPENDS zyran47_calls ${CMAKE_SOURCE_DIR}/scripts/wait-paths.py)
add_custom_target(zyran47_can_wait DEPENDS ${can_wait})

# The second net, for the tests (make web-test): Asyncify's assertions trap
# at an unwind through a function the list left out, and the names stay so
# that the trap names it.
option(ZYRAN_WEB_ASSERTIONS "Build the page with Asyncify's assertions, for the tests" OFF)
set(final_options ${web_options})
if(ZYRAN_WEB_ASSERTIONS)
  list(APPEND final_options -sASSERTIONS=1)
endif()

add_executable(zyran47 ${web_sources})
target_link_libraries(zyran47 PRIVATE zyran_play)
target_link_options(zyran47 PRIVATE ${final_options} "-sASYNCIFY_ONLY=@${can_wait}")
add_dependencies(zyran47 zyran47_can_wait)
set_target_properties(zyran47 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} LINK_DEPENDS ${can_wait})
# A function on the list that the link did not instrument would break the
# first wait through it: the build fails instead.
if(ZYRAN_WEB_ASSERTIONS)
  add_custom_command(TARGET zyran47 POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/wait-paths.py check ${CMAKE_BINARY_DIR}/zyran47.wasm ${can_wait})
else()
  add_custom_command(TARGET zyran47 POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/wait-paths.py check ${CMAKE_BINARY_DIR}/zyran47.wasm ${can_wait}
    COMMAND wasm-opt -Oz --converge --strip-debug --strip-producers
            ${CMAKE_BINARY_DIR}/zyran47.wasm -o ${CMAKE_BINARY_DIR}/zyran47.wasm)
endif()
