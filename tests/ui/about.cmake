# Tests of the About box and its link label.
qt_wrap_cpp(about_tests_moc ${CMAKE_CURRENT_SOURCE_DIR}/about_support.h)
karteva_add_test(about_tests
  SOURCES
    about_main.cpp
    about_support.cpp
    about_box_test.cpp
    about_cursor_test.cpp
    about_keys_test.cpp
    about_label_test.cpp
    ${about_tests_moc}
  LIBS karteva_ui Qt6::Test)
