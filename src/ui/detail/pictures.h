// The pictures of the picture buttons BitBtn1, Hozon, Yomikomi and Sakujo.
#pragma once

#include <QIcon>
#include <QImage>

#include "study/design.h"

namespace ui {

// Every picture but None is drawn.
using study::design::Picture;

inline constexpr int kPictureSize = 16;

// The button's 32 by 16 picture strip (a drawn picture; std::logic_error
// for any other) in 16 colours: the picture on the
// left, its grey embossed copy for the disabled button on the right, olive
// (128, 128, 0) where nothing is drawn.
QImage PictureStrip(Picture which);

// The strip as an icon: the left half for the enabled button, the right half
// for the disabled one, olive transparent. Each also comes doubled (32 by 32,
// device pixel ratio 2, every pixel a square of four) for screens scaled by
// two.
QIcon PictureIcon(Picture which);

}  // namespace ui
