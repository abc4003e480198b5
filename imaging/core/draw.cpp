/*
 * Draws marks by dabbing a square pen along Bresenham lines. DrawLine first clips the segment with
 * ClipSegment, then steps pixel by pixel while Dab fills the pen's square at each step. Polylines
 * and outlines are chains of such lines. DrawCoverage blends a colour through an 8-bit mask, and
 * CropToCovered trims such a mask to its covered box.
 */
#include "imaging/core/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace eos::imaging {

namespace {

// The pen's square at (x, y), clipped to the picture.
void Dab(Pixels& picture, int x, int y, int width, Pixel colour) {
  // Width 3 at x = 10 covers columns 9 to 11, and width 4 covers 8 to 11, so even widths reach
  // further left and up.
  const int left = std::max(x - width / 2, 0), right = std::min(x - width / 2 + width, picture.width);
  const int top = std::max(y - width / 2, 0), bottom = std::min(y - width / 2 + width, picture.height);
  // A square wholly off the picture sideways fills nothing; rows out of range leave the loop
  // empty.
  if (left >= right) return;
  for (int row = top; row < bottom; ++row) std::fill_n(&picture.at(left, row), right - left, colour);
}

// Cuts the segment to the picture grown by the pen's width (Liang-Barsky), so that a
// line far outside costs nothing; false when nothing of it is left.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double low_x, double low_y, double high_x,
                 double high_y) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - low_x, high_x - x0, y0 - low_y, high_y - y0};
  for (int i = 0; i < 4; ++i) {
    // A zero p means the segment runs parallel to that edge. Lying wholly outside it (q < 0)
    // rejects the segment; otherwise the edge does not limit t.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p is where the segment enters the box, so it raises the start t0; a positive p
    // leaves, lowering the end t1.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The start is saved because x0 and y0 are overwritten before the end is computed from it.
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx, y0 = sy + t0 * dy;
  x1 = sx + t1 * dx, y1 = sy + t1 * dy;
  return true;
}

}  // namespace

void DrawLine(Pixels& picture, Point from, Point to, int width, Pixel colour) {
  if (picture.empty()) return;
  width = std::max(width, 1);
  double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
  // The box is grown by the width so that a line just outside still draws the part of its pen that
  // reaches in.
  if (!ClipSegment(x0, y0, x1, y1, -width, -width, picture.width + width, picture.height + width)) return;
  // Bresenham between the clipped ends, whose coordinates are now near the picture.
  int x = static_cast<int>(std::lround(x0)), y = static_cast<int>(std::lround(y0));
  const int end_x = static_cast<int>(std::lround(x1)), end_y = static_cast<int>(std::lround(y1));
  // dy is kept negative, so adding dy steps in x and adding dx steps in y. Equal ends dab once and
  // return.
  const int dx = std::abs(end_x - x), dy = -std::abs(end_y - y);
  const int step_x = x < end_x ? 1 : -1, step_y = y < end_y ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Dab(picture, x, y, width, colour);
    if (x == end_x && y == end_y) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x += step_x;
    if (twice <= dx) error += dx, y += step_y;
  }
}

void DrawPolyline(Pixels& picture, std::span<const Point> points, int width, Pixel colour) {
  // Fewer than two points draw nothing; each inner point is dabbed by both of its lines.
  for (size_t i = 1; i < points.size(); ++i) DrawLine(picture, points[i - 1], points[i], width, colour);
}

void DrawOutline(Pixels& picture, Point top_left, Point bottom_right, int width, Pixel colour) {
  // The exclusive corner is pulled in by one. For example, (0, 0) to (10, 5) traces (0, 0), (9,
  // 0), (9, 4), (0, 4) and back to close.
  const Point corners[5] = {top_left,
                            {bottom_right.x - 1, top_left.y},
                            {bottom_right.x - 1, bottom_right.y - 1},
                            {top_left.x, bottom_right.y - 1},
                            top_left};
  DrawPolyline(picture, corners, width, colour);
}

void DrawCoverage(Pixels& picture, const Raster<uint8_t>& coverage, Point at, Pixel colour) {
  // In 64 bits: `at` may lie anywhere.
  const int64_t left = std::max(at.x, 0), right = std::min<int64_t>(int64_t{at.x} + coverage.width, picture.width);
  const int64_t top = std::max(at.y, 0), bottom = std::min<int64_t>(int64_t{at.y} + coverage.height, picture.height);
  for (int64_t y = top; y < bottom; ++y)
    for (int64_t x = left; x < right; ++x) {
      const uint32_t c = coverage.at(static_cast<int>(x - at.x), static_cast<int>(y - at.y));
      if (c == 0) continue;
      Pixel& p = picture.at(static_cast<int>(x), static_cast<int>(y));
      // Full cover copies `colour` together with its alpha. A partial cover blends each channel
      // with rounding and makes the result opaque. For example, c = 128 of white over black gives
      // (255*128 + 127) / 255 = 128.
      if (c == 255) {
        p = colour;
        continue;
      }
      Pixel blended = 0xFF000000;
      for (int shift : {0, 8, 16}) {
        const uint32_t under = p >> shift & 0xFF, over = colour >> shift & 0xFF;
        blended |= (under * (255 - c) + over * c + 127) / 255 << shift;
      }
      p = blended;
    }
}

Point CropToCovered(Raster<uint8_t>& coverage) {
  // The box starts inverted, so an all-zero mask keeps left >= right, copies nothing and answers
  // (0, 0). Samples set in columns 2 to 5 of rows 1 and 2 give a 4 x 2 raster and (2, 1).
  int left = coverage.width, right = 0, top = coverage.height, bottom = 0;
  for (int y = 0; y < coverage.height; ++y)
    for (int x = 0; x < coverage.width; ++x)
      if (coverage.at(x, y) != 0) {
        left = std::min(left, x), right = std::max(right, x + 1);
        top = std::min(top, y), bottom = std::max(bottom, y + 1);
      }
  Raster<uint8_t> covered;
  if (left < right) {
    covered.Resize(right - left, bottom - top);
    for (int y = top; y < bottom; ++y) std::copy_n(&coverage.at(left, y), covered.width, &covered.at(0, y - top));
  }
  coverage = std::move(covered);
  return left < right ? Point{left, top} : Point{};
}

}  // namespace eos::imaging
