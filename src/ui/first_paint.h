// Work that waits until a window is on the screen.
#pragma once

#include <functional>

class QWidget;

namespace ui {

// Runs `then` once, just after the first paint of `window` is over (its
// children paint in the same pass, and the pass is flushed to the screen
// before `then` runs). Nothing runs if the window goes first.
void RunAfterFirstPaint(QWidget* window, std::function<void()> then);

}  // namespace ui
