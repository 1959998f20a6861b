// Fonts and colours of the study layer's plain values as Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>

#include "study/font.h"

namespace ui {

// The face every font of the main window names, "ＭＳ Ｐゴシック", is drawn
// with IPAPGothic, a proportional gothic face of the same build. Safe to call
// more than once.
void InstallFaceSubstitutes();

// The program's own texts outside the design's controls (message boxes,
// dialogs, tooltips, context menus) in IPAPGothic, the proportional face of
// the window's build, at the sizes the desktop gives them: Japanese desktop
// text is proportional, and a desktop without its own Japanese face would
// draw it in a fixed-pitch one. Call once the application exists.
void UseProportionalFaceForDesktopText();

// 0xRRGGBB as a QColor, and back.
QColor ToQColor(std::uint32_t rgb);
std::uint32_t ToRgb(const QColor& c);

// The text colour of `w` for `role` in its enabled states (the disabled look
// stays the style's grey).
void SetTextColour(QWidget* w, QPalette::ColorRole role, std::uint32_t rgb);

// The face, height (character height in pixels), pitch and style of `font`.
// Colour and character set have no place in a QFont. A font of the window
// face, where this system lacks it, names its substitute itself.
QFont ToQFont(const study::FontSpec& font);

// A font of the window's face with the given character height in pixels.
QFont WindowFaceFont(int pixels, bool bold = false, bool italic = false);

// Whether `text` needs Qt's shaper to be drawn as it is drawn shaped in
// `font`: a character of it is a combining mark, a joiner or a variation
// selector, of a script that joins or reorders its letters (anything but
// Latin, Greek, Cyrillic, the Japanese scripts, Han, Hangul syllables and
// the common signs), a flag or an emoji modifier, a private character, or
// one the face lacks. Otherwise a text laid out with QFont::PreferNoShaping
// takes the face's glyphs one by one, at their own advances: what shaping
// gives where the face has no ligatures (the window's face has none).
bool NeedsShaping(const QString& text, const QFont& font);

}  // namespace ui
