# App tests added by the hardening work: running out of memory in a command.
karteva_add_test(app_out_of_memory_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/out_of_memory_test.cpp
  LIBS karteva_app)
