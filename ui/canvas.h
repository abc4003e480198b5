// Painting for the items a container paints itself: fills and text in the fonts and colours
// given, on a device context that the canvas gives back as it found it, and text as a mask
// for words drawn into pixels. The fonts are made here too, so the dialogs above draw
// without GDI calls.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/text.h"
#include "imaging/core/pixels.h"
#include "win/handles.h"

namespace eos::ui {

class Canvas {
 public:
  explicit Canvas(HDC dc);
  // The context's clip, pen, brush, font, colours and modes as they were before.
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(const RECT& area, COLORREF colour);
  // A text in `area` with the label options (kCentre, kMiddle, kWordWrap), on what is
  // already there.
  void Text(const RECT& area, TextView text, HFONT font, COLORREF colour, unsigned options);

 private:
  HDC dc_;
  int saved_;
};

// How `text` covers an area of `size` where Canvas::Text would draw it with `font` and the
// label `options`: 0 (not at all) to 255 for each pixel, for words drawn into a picture's
// own pixels. Empty when no bitmap can be had.
imaging::Raster<uint8_t> TextCoverage(SIZE size, TextView text, HFONT font, unsigned options);
// A font of that face; `height` in pixels, negative for the characters' own height.
win::Gdi<HFONT> MakeFont(const wchar_t* face, int height, int weight);
// `font` at another height.
win::Gdi<HFONT> ResizedFont(HFONT font, int height);

}  // namespace eos::ui
