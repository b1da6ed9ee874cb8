// A crop frame in fractions of the picture: x, y, width and height.
#pragma once

namespace vallix {

struct Frame {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

}  // namespace vallix
