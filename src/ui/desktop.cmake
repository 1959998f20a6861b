# Sources of the program's place on the desktop: what screen readers are
# told about the windows' controls (added to karteva_ui).
target_sources(karteva_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessibility.cpp
)
