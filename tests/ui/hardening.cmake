# Hardening tests of the whole program: a monkey on the real window, faults
# of the file system around Load and Save, ticks while a command waits, and a
# whole session for the leak checkers. They share one start-up
# (hardening_main.cpp, which as root first gives the process a mount
# namespace of its own) and their helpers.
add_library(karteva_hardening_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/hardening_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_support.cpp)
target_link_libraries(karteva_hardening_support PUBLIC
  karteva_ui karteva_test_support Qt6::Test GTest::gtest karteva_options)

karteva_add_test(karteva_monkey_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/monkey_test.cpp
  LIBS karteva_hardening_support)

karteva_add_test(karteva_faults_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp
  LIBS karteva_hardening_support)

karteva_add_test(karteva_reentrancy_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/reentrancy_test.cpp
  LIBS karteva_hardening_support)

# A whole session, for LeakSanitizer (sanitizer build) and valgrind.
karteva_add_test(karteva_session_leak_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/session_leak_test.cpp
  LIBS karteva_hardening_support)

# The same session under valgrind's leak check, in a build without the
# sanitizers (about ten seconds). Qt's regular expressions run without their
# JIT there: valgrind cannot follow the code it generates.
find_program(KARTEVA_VALGRIND valgrind)
if(KARTEVA_VALGRIND AND NOT KARTEVA_SANITIZE)
  add_test(NAME WholeSession.UnderValgrind
    COMMAND ${KARTEVA_VALGRIND} --leak-check=full --error-exitcode=1
            $<TARGET_FILE:karteva_session_leak_test> --gtest_filter=WholeSession.*
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(WholeSession.UnderValgrind PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_REGEXP_JIT=0"
    TIMEOUT 300)
endif()

# Files far larger than their text.
karteva_add_test(karteva_huge_file_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/huge_file_test.cpp
  LIBS karteva_hardening_support)

# Memory that runs out during Load. Its own program: it replaces the global
# operator new.
karteva_add_test(karteva_out_of_memory_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/failing_allocator.cpp
          ${CMAKE_CURRENT_LIST_DIR}/out_of_memory_test.cpp
  LIBS karteva_hardening_support)

# The mnemonic of Memorised, pressed at once from every state of the keyboard.
karteva_add_test(karteva_mnemonic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hardening_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mnemonic_test.cpp
  LIBS karteva_hardening_support)
