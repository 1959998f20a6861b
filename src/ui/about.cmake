# Sources of the About box and its link label (added to karteva_ui).
qt_wrap_cpp(karteva_about_moc ${CMAKE_CURRENT_SOURCE_DIR}/url_label.h TARGET karteva_ui)
target_sources(karteva_ui PRIVATE
  about_box.cpp
  hand_cursor.cpp
  url_label.cpp
  ${karteva_about_moc}
)

# The application icon. icons/karteva.svg is its drawing; karteva.png is
# rendered from it (convert -background none -density 768 karteva.svg
# -resize 256x256 -depth 8 karteva.png), since this Qt build reads no
# SVG.
qt_add_resources(karteva_ui karteva_about_icons
  PREFIX /karteva
  FILES icons/karteva.png
)
