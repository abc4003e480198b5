// Marks drawn straight into a picture's pixels: lines, polylines and rectangle outlines of
// a solid colour and a width, and words from their coverage, clipped to the picture. The live view marks its frame this
// way before the one copy to the screen, where drawing with GDI on the window costs more
// than the rest of the frame's marks together.
#pragma once

#include <cstdint>
#include <span>

#include "imaging/core/pixels.h"

namespace eos::imaging {

// A pen `width` pixels wide (at least 1) that covers, at each point of the line, the
// square from (x - width / 2, y - width / 2) on, as GDI's wide pens lie across their line.
// Any coordinates are safe: what lies outside the picture is left out.
void DrawLine(Pixels& picture, Point from, Point to, int width, Pixel colour);
void DrawPolyline(Pixels& picture, std::span<const Point> points, int width, Pixel colour);
// The outline of the rectangle from `top_left` to `bottom_right` (exclusive, as GDI's
// Rectangle), nothing filled.
void DrawOutline(Pixels& picture, Point top_left, Point bottom_right, int width, Pixel colour);
// `colour` laid over the picture as `coverage` says, its top left at `at`: a sample of 0
// leaves the pixel, 255 replaces it and those between blend (words drawn as a mask).
void DrawCoverage(Pixels& picture, const Raster<uint8_t>& coverage, Point at, Pixel colour);
// Cuts `coverage` down to the samples that cover anything, so that drawing it touches
// only those (words cover little of their line); answers where the cut one's top left
// was. Nothing covered leaves it empty.
Point CropToCovered(Raster<uint8_t>& coverage);

}  // namespace eos::imaging
