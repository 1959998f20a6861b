# Tests of the keyboard dispatch, the real dialogs and the program's start-up.
set(karteva_keys_common
  ${CMAKE_CURRENT_LIST_DIR}/keys_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_support.cpp
)
karteva_add_test(karteva_keys_test
  SOURCES ${karteva_keys_common}
          ${CMAKE_CURRENT_LIST_DIR}/keys_dispatch_test.cpp
  LIBS karteva_ui Qt6::Test)
karteva_add_test(karteva_dialogs_test
  SOURCES ${karteva_keys_common}
          ${CMAKE_CURRENT_LIST_DIR}/dialogs_support.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs_boxes_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs_font_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/dialogs_keyboard_test.cpp
  LIBS karteva_ui Qt6::Test)
karteva_add_test(karteva_session_test
  SOURCES ${karteva_keys_common}
          ${CMAKE_CURRENT_LIST_DIR}/session_startup_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/session_enter_test.cpp
  LIBS karteva_ui Qt6::Test)
