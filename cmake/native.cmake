# The door's release build (make door-release): one program linked whole,
# that runs on any Linux of its processor with no library of the machine.
# A static program cannot load a shared library safely, so it plays
# silently; SDL2's headers alone are used (the host's, where the cross
# build's machine has none: the types are the same on every 64-bit Linux).
option(ZYRAN_STATIC "Link the program statically, without sound (the door's release)" OFF)
find_package(PkgConfig REQUIRED)
pkg_check_modules(NCURSESW REQUIRED IMPORTED_TARGET ncursesw)
if(ZYRAN_STATIC)
  # Only the SDL2 headers, not their machine's folder (which holds its
  # libc's too): its one machine header beside them.
  file(COPY /usr/include/x86_64-linux-gnu/SDL2/_real_SDL_config.h DESTINATION ${CMAKE_BINARY_DIR}/sdl2-headers/SDL2)
  set(SDL2_HEADERS /usr/include/SDL2 ${CMAKE_BINARY_DIR}/sdl2-headers)
else()
  find_package(SDL2 REQUIRED)
  get_target_property(SDL2_HEADERS SDL2::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
endif()
find_package(Threads REQUIRED)
# SHA-256 for the door's folder names, from libmd, linked in: the door runs
# on boards that may not have it.
find_library(LIBMD NAMES libmd.a md REQUIRED)

# The native front ends, one library each over what they share; ncursesw
# and SDL2 stay behind the device interfaces.
add_library(zyran_shared STATIC
  src/frontend/shared/own_machine.cpp
  src/frontend/shared/posix_storage.cpp
  src/frontend/shared/sdl_library.cpp
  src/frontend/shared/sdl_sound.cpp
  src/frontend/shared/signals.cpp
  src/frontend/shared/square_synth.cpp
  src/frontend/shared/system_time.cpp
)
# SDL2's headers only: the library is loaded when sound is wanted.
target_include_directories(zyran_shared PRIVATE ${SDL2_HEADERS})
if(ZYRAN_STATIC)
  # The x86 intrinsics SDL2's header would name mean nothing to another
  # processor, and the game uses none.
  target_compile_definitions(zyran_shared PRIVATE ZYRAN_STATIC=1 SDL_DISABLE_IMMINTRIN_H)
endif()
target_link_libraries(zyran_shared PUBLIC zyran_io ${CMAKE_DL_LIBS} Threads::Threads)

add_library(zyran_curses STATIC
  src/frontend/curses/curses_colors.cpp
  src/frontend/curses/terminal.cpp
  src/frontend/curses/terminal_front_end.cpp
)
target_compile_definitions(zyran_curses PRIVATE _XOPEN_SOURCE_EXTENDED=1)
if(ZYRAN_STATIC)
  # By name, so that the link takes the archives.
  target_include_directories(zyran_curses PUBLIC ${NCURSESW_STATIC_INCLUDE_DIRS})
  target_compile_options(zyran_curses PUBLIC ${NCURSESW_STATIC_CFLAGS_OTHER})
  target_link_libraries(zyran_curses PUBLIC zyran_shared ${NCURSESW_STATIC_LDFLAGS})
else()
  target_link_libraries(zyran_curses PUBLIC zyran_shared PkgConfig::NCURSESW)
endif()

add_library(zyran_door STATIC
  src/frontend/door/ansi_music.cpp
  src/frontend/door/door_call.cpp
  src/frontend/door/door_entry.cpp
  src/frontend/door/door_line.cpp
  src/frontend/door/door_session.cpp
  src/frontend/door/door_terminal.cpp
  src/frontend/door/drop_file.cpp
)
target_link_libraries(zyran_door PUBLIC zyran_shared ${LIBMD})

add_library(zyran_plain STATIC src/frontend/plain/plain_front_end.cpp)
target_link_libraries(zyran_plain PUBLIC zyran_shared)

add_library(zyran_script STATIC src/frontend/script/script_front_end.cpp)
target_link_libraries(zyran_script PUBLIC zyran_shared)

# Every native front end, for the program and the tests.
add_library(zyran_frontend INTERFACE)
target_link_libraries(zyran_frontend INTERFACE zyran_curses zyran_door zyran_plain zyran_script zyran_shared)

add_executable(zyran47 src/app/terminal_main.cpp)
target_link_libraries(zyran47 PRIVATE zyran_frontend zyran_play)
# Loading and relocating libstdc++ and libgcc_s took a third of the time to
# the first screen; linked in, the game starts within half again of a bare
# curses program.
if(ZYRAN_STATIC)
  target_link_options(zyran47 PRIVATE -static)
else()
  target_link_options(zyran47 PRIVATE -static-libstdc++ -static-libgcc)
endif()
target_compile_definitions(zyran47 PRIVATE ZYRAN_VERSION="${ZYRAN_VERSION}")
set_target_properties(zyran47 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Installed like any terminal game: the program in games/, its manual page in
# section 6, the README and a desktop entry.
include(GNUInstallDirs)
option(ZYRAN_DEB_LAYOUT "Install as a Debian package wants it (compressed manual page, changelog, copyright)" OFF)
install(TARGETS zyran47 RUNTIME DESTINATION games)
install(FILES data/zyran47.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
if(ZYRAN_DEB_LAYOUT)
  find_program(GZIP gzip REQUIRED)
  set(packaged ${CMAKE_BINARY_DIR}/packaged)
  file(MAKE_DIRECTORY ${packaged})
  add_custom_command(OUTPUT ${packaged}/zyran47.6.gz ${packaged}/changelog.gz
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/zyran47.6 > ${packaged}/zyran47.6.gz
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${packaged}/changelog.gz
    DEPENDS data/zyran47.6 data/changelog)
  add_custom_target(packaged_docs ALL DEPENDS ${packaged}/zyran47.6.gz ${packaged}/changelog.gz)
  install(FILES ${packaged}/zyran47.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${packaged}/changelog.gz data/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES data/zyran47.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zyran47)
set(CPACK_PACKAGE_VERSION ${ZYRAN_PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# .invalid is reserved: no one's real address until the team has one.
set(CPACK_PACKAGE_CONTACT "ZYRAN-47 developers <zyran47@developers.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ZYRAN-47 developers <zyran47@developers.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hacking simulation for a colour text screen")
set(CPACK_PACKAGE_DESCRIPTION "A single-player adventure for a 25x80 colour terminal: a teenager with a
modem dials the numbers of a small fictional telephone world, reads the
messages of answering machines, bulletin boards and chat systems, and
follows their clues. Tunes play as on a PC speaker.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is loaded when sound is wanted, so no library dependency names it;
# without it the game plays silently.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)

option(ZYRAN_TESTS "Build the tests" ON)
if(ZYRAN_TESTS)
  enable_testing()
  add_subdirectory(tests)
endif()

if(ZYRAN_FUZZ)
  add_subdirectory(fuzz)
endif()
