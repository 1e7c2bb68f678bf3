// The maker's logo, drawn from its description: the window draws it at start
// (no image file to decode, so no image plugin is looked for before the
// first paint), and make art writes the same picture to ui/res/logo.png.
#pragma once

#include <QImage>

namespace art {

// The logo, 36 x 17 pixels, opaque: a blue drop on a white ground, cut by a
// black meniscus line.
QImage Logo();

}  // namespace art
