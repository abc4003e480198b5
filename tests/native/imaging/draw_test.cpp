// Marks drawn into pixels: where a pen of each width lies, clipping at and far beyond the
// picture's edges, outlines that leave their inside alone, words blended by their coverage.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "imaging/core/draw.h"

namespace eos::imaging {
namespace {

// Rows marks a pixel '#' only when it equals this colour exactly, so a pixel that was blended or
// left untouched reads '.'.
constexpr Pixel kInk = MakePixel(40, 220, 80);

// Every case expects the pixels from Resize alone to read '.' in Rows, so whatever Resize fills
// them with must differ from kInk.
Pixels Blank(int width, int height) {
  Pixels p;
  p.Resize(width, height);
  return p;
}

// '#' where the ink is, '.' where nothing was drawn.
std::vector<std::string> Rows(const Pixels& p) {
  std::vector<std::string> rows;
  for (int y = 0; y < p.height; ++y) {
    std::string row;
    for (int x = 0; x < p.width; ++x) row += p.at(x, y) == kInk ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The cases show a pen of width w covering from the point minus w/2 to that plus w-1, on both
// axes. Width 3 at (2,2) covers columns and rows 1 to 3; width 2 at row 2 covers rows 1 and 2. The
// end point is drawn too: width 1 from x=1 to 4 gives ".####.".
TEST(DrawLine, ThePenLiesAcrossItsLineAsAWideGdiPen) {
  const struct {
    const char* name;
    Point from, to;
    int width;
    std::vector<std::string> expected;
  } cases[] = {
      {"one pixel, along a row", {1, 1}, {4, 1}, 1, {"......", ".####.", "......", "......"}},
      {"two pixels: the row above and the column before too",
       {1, 2},
       {4, 2},
       2,
       {"......", "#####.", "#####.", "......"}},
      {"two pixels down a column", {3, 0}, {3, 3}, 2, {"..##..", "..##..", "..##..", "..##.."}},
      {"a diagonal, either way round", {4, 3}, {1, 0}, 1, {".#....", "..#...", "...#..", "....#."}},
      {"a point", {2, 2}, {2, 2}, 3, {"......", ".###..", ".###..", ".###.."}},
      {"a width below one is one", {0, 0}, {1, 0}, 0, {"##....", "......", "......", "......"}},
  };
  // Each case draws on a fresh picture, so no marks carry over from one case to the next.
  for (const auto& c : cases) {
    Pixels p = Blank(6, 4);
    DrawLine(p, c.from, c.to, c.width, kInk);
    EXPECT_EQ(Rows(p), c.expected) << c.name;
  }
}

// The INT_MIN to INT_MAX cases span more than an int can hold, yet must still land on the one row
// or column inside.
TEST(DrawLine, WhatLiesOutsideThePictureIsLeftOut) {
  const struct {
    const char* name;
    Point from, to;
    std::vector<std::string> expected;
  } cases[] = {
      {"wholly outside", {-5, -5}, {-1, -9}, {"....", "....", "...."}},
      {"through the picture from far away", {INT_MIN, 1}, {INT_MAX, 1}, {"....", "####", "...."}},
      {"down from far above", {2, INT_MIN}, {2, INT_MAX}, {"..#.", "..#.", "..#."}},
      {"on the edge", {3, -2}, {3, 8}, {"...#", "...#", "...#"}},
      {"just past the edge", {4, -2}, {4, 8}, {"....", "....", "...."}},
  };
  for (const auto& c : cases) {
    Pixels p = Blank(4, 3);
    DrawLine(p, c.from, c.to, 1, kInk);
    EXPECT_EQ(Rows(p), c.expected) << c.name;
  }
  // A default Pixels has no data, and drawing on it must leave it with none.
  Pixels empty;
  DrawLine(empty, {0, 0}, {3, 3}, 2, kInk);  // nothing to draw on
  EXPECT_TRUE(empty.data.empty());
}

TEST(DrawOutline, FramesTheRectangleAndLeavesItsInside) {
  Pixels p = Blank(7, 5);
  // Here the pen covers columns 1 to 5 and rows 0 to 3. In the wide case the width-2 pen reaches
  // one pixel before {1,1} and ends at column 7 and row 6, leaving columns 2 to 5 and rows 2 to 4
  // bare.
  DrawOutline(p, {1, 0}, {6, 4}, 1, kInk);  // right and bottom exclusive, as GDI's Rectangle
  EXPECT_EQ(Rows(p), (std::vector<std::string>{".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
  Pixels wide = Blank(8, 7);
  DrawOutline(wide, {1, 1}, {8, 7}, 2, kInk);
  EXPECT_EQ(Rows(wide), (std::vector<std::string>{"########", "########", "##....##", "##....##", "##....##",
                                                  "########", "########"}));
}

TEST(DrawPolyline, JoinsItsPointsAndNeedsTwo) {
  Pixels p = Blank(5, 5);
  const Point one[] = {{2, 2}};
  // A single point draws nothing. The same picture then takes the vee, so any mark left by this
  // call would show in the next check.
  DrawPolyline(p, one, 1, kInk);
  EXPECT_EQ(Rows(p), (std::vector<std::string>{".....", ".....", ".....", ".....", "....."}));
  const Point vee[] = {{0, 0}, {2, 2}, {4, 0}};
  DrawPolyline(p, vee, 1, kInk);
  EXPECT_EQ(Rows(p), (std::vector<std::string>{"#...#", ".#.#.", "..#..", ".....", "....."}));
}

// At coverage 128 the ink moves grey about halfway: red 100 + (40-100)·128/255 ≈ 70, green ≈ 160,
// blue ≈ 90. Coverage 255 gives kInk itself, and 0 leaves grey.
TEST(DrawCoverage, BlendsByCoverageAndClipsWhereverItLies) {
  Raster<uint8_t> words;
  words.Resize(3, 1);
  words.data = {0, 128, 255};
  const Pixel grey = MakePixel(100, 100, 100);
  const struct {
    const char* name;
    Point at;
    std::vector<Pixel> expected;  // the picture's one row of four pixels
  } cases[] = {
      {"inside", {1, 0}, {grey, grey, MakePixel(70, 160, 90), kInk}},
      {"partly off the left", {-1, 0}, {MakePixel(70, 160, 90), kInk, grey, grey}},
      {"partly off the right", {2, 0}, {grey, grey, grey, MakePixel(70, 160, 90)}},
      {"far off", {INT_MIN, INT_MIN}, {grey, grey, grey, grey}},
      {"far off the other way", {INT_MAX, 0}, {grey, grey, grey, grey}},
  };
  for (const auto& c : cases) {
    Pixels p = Blank(4, 1);
    p.data.assign(4, grey);
    DrawCoverage(p, words, c.at, kInk);
    EXPECT_EQ(p.data, c.expected) << c.name;
  }
}

TEST(CropToCovered, KeepsWhatCoversAndSaysWhereItWas) {
  Raster<uint8_t> words;
  words.Resize(5, 4);
  words.at(1, 1) = 9;
  words.at(3, 2) = 255;
  // The samples that aren't zero lie at (1,1) and (3,2), so the kept box spans x 1 to 3 and y 1 to
  // 2. That makes it 3 x 2 with its origin (1,1), and row by row it reads 9,0,0 then 0,0,255.
  const Point at = CropToCovered(words);
  EXPECT_EQ(at.x, 1);
  EXPECT_EQ(at.y, 1);
  ASSERT_EQ(words.width, 3);
  ASSERT_EQ(words.height, 2);
  EXPECT_EQ(words.data, (std::vector<uint8_t>{9, 0, 0, 0, 0, 255}));

  Raster<uint8_t> nothing;
  nothing.Resize(4, 2);
  // A raster with nothing covered is emptied, and the returned place is (0,0).
  const Point none = CropToCovered(nothing);
  EXPECT_TRUE(nothing.empty());
  EXPECT_EQ(none.x, 0);
  EXPECT_EQ(none.y, 0);
}

}  // namespace
}  // namespace eos::imaging
