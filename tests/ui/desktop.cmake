# Tests of the program's place on the desktop: what screen readers are told,
# Japanese typed through input methods, and the windows at a scale factor of
# two.
set(karteva_desktop_common
  ${CMAKE_CURRENT_LIST_DIR}/keys_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_support.cpp
)
karteva_add_test(karteva_desktop_test
  SOURCES ${karteva_desktop_common}
          ${CMAKE_CURRENT_LIST_DIR}/keys_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/desktop_accessibility_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/desktop_input_method_test.cpp
  LIBS karteva_ui Qt6::Test)

# Not a test: renders both windows as they look (run under xvfb-run -a -s
# "-screen 0 1280x1024x24", with QT_SCALE_FACTOR=2 for the doubled look):
#   desktop_screenshot <sample folder> <main.png> <about.png>
add_executable(desktop_screenshot ${CMAKE_CURRENT_LIST_DIR}/desktop_screenshot.cpp)
target_link_libraries(desktop_screenshot PRIVATE karteva_ui Qt6::Test karteva_options)

# The windows on a screen scaled by two (QT_SCALE_FACTOR=2, set by the
# binary's own main before the application starts).
karteva_add_test(karteva_desktop_scale_test
  SOURCES ${karteva_desktop_common}
          ${CMAKE_CURRENT_LIST_DIR}/desktop_scale_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/desktop_scale_test.cpp
  LIBS karteva_ui Qt6::Test)
