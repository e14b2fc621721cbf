# The shared catalogue: a throw-away PostgreSQL cluster on a Unix socket,
# started and stopped by a CTest fixture, and the test tables that must give
# the same answers on both engines, run a second time against it (name_pg).
set(PG_SERVER ${CMAKE_CURRENT_SOURCE_DIR}/store/pg-server.sh)
set(PG_WORK ${CMAKE_CURRENT_BINARY_DIR}/pg-server)
add_test(NAME pg_server_start COMMAND bash ${PG_SERVER} start ${PG_WORK})
add_test(NAME pg_server_stop COMMAND bash ${PG_SERVER} stop ${PG_WORK})
set_tests_properties(pg_server_start PROPERTIES FIXTURES_SETUP pg_server TIMEOUT 120)
set_tests_properties(pg_server_stop PROPERTIES FIXTURES_CLEANUP pg_server TIMEOUT 60)
set(PG_ENV "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;LORVANE_TEST_ENGINE=postgresql;LORVANE_PG_DIR=${PG_WORK}")
foreach(test ${LORVANE_TESTS_ON_BOTH_ENGINES})
  add_test(NAME ${test}_pg COMMAND ${test})
  set_tests_properties(${test}_pg PROPERTIES FIXTURES_REQUIRED pg_server ENVIRONMENT "${PG_ENV}" TIMEOUT 600)
endforeach()
foreach(test ${LORVANE_TESTS_OF_THE_SERVER})
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED pg_server ENVIRONMENT "${PG_ENV}")
endforeach()
