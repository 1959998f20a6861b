# Deck tests added by the hardening work: reading only the start of a file.
karteva_add_test(deck_read_limit_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/read_limit_test.cpp
  LIBS karteva_deck)
