# Sources of the keyboard dispatch, the real dialogs and the program's
# start-up, added to karteva_ui (each once, whichever list names it first).
get_target_property(karteva_ui_listed karteva_ui SOURCES)
foreach(src key_dispatch.cpp qt_dialogs.cpp program.cpp)
  if(NOT src IN_LIST karteva_ui_listed AND
     NOT "${CMAKE_CURRENT_LIST_DIR}/${src}" IN_LIST karteva_ui_listed)
    target_sources(karteva_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/${src})
  endif()
endforeach()
