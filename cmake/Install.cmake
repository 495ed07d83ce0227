# cmake --install BUILD --prefix P: the programs into P/bin, the sample into
# P/share/brisel/sample, and a manual page per program, made from its --help
# at build time, into P/share/man/man1.
include(GNUInstallDirs)

# (program, one line for the manual's NAME section).
set(BRISEL_PROGRAMS
  "brisel|runs the game client headless"
  "luapack|writes a script package from Lua sources"
  "gridtool|reads a grid block file as the host's loader does"
  "presdemo|runs presentation components headless"
  "uisim|builds headless UI screens and prints them"
  "cfgtool|lists, loads and synthesises configuration table packs"
  "worldtool|runs the world tools' bakers and map tools on a scene description"
  "effecttool|runs the skill-effect tool headless on a project folder"
  "devconsole|talks to the remote script console"
  "pathdemo|walks a unit along an A* path on a block file"
  "content_server|serves a folder over HTTP on 127.0.0.1"
  "fake_game_server|a loopback game server for tests and the demo")

set(_man_pages)
foreach(entry ${BRISEL_PROGRAMS})
  string(REPLACE "|" ";" _parts "${entry}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _summary)
  if(NOT TARGET ${_name})
    continue()
  endif()
  install(TARGETS ${_name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(_page ${PROJECT_BINARY_DIR}/man/${_name}.1)
  add_custom_command(OUTPUT ${_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${BRISEL_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py --name ${_name} --summary "${_summary}"
            --version ${PROJECT_VERSION} --output ${_page} $<TARGET_FILE:${_name}>
    DEPENDS ${_name} ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py
    COMMENT "Manual page of ${_name}" VERBATIM)
  list(APPEND _man_pages ${_page})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_man_pages})
install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brisel/sample)

# Every program's command line, and the install into a scratch prefix.
add_test(NAME app.programs COMMAND ${PROJECT_SOURCE_DIR}/tests/app/programs_test.sh ${PROJECT_BINARY_DIR})
set_tests_properties(app.programs PROPERTIES LABELS app TIMEOUT 120)
add_test(NAME app.install COMMAND ${PROJECT_SOURCE_DIR}/tests/app/install_test.sh ${PROJECT_BINARY_DIR} ${CMAKE_COMMAND})
set_tests_properties(app.install PROPERTIES LABELS app TIMEOUT 120)
