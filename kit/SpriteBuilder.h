// The sprite builder: a sprite from PNG sheets and a small JSON description.
//
//   {
//     "sheets": ["hero.png"],            PNG files, relative to the description
//     "encoding": "packets",             pixel encoding (below); default "bytes"
//     "paletteFormat": "8888",           8888 (default), 4444, 5515 or 6505
//     "palettes": [{}, {"#FFFF0000": "#FF0000FF"}],
//                                        optional: palette 0 is made from the
//                                        sheets; each further entry is a copy of
//                                        it with these colours replaced
//     "measureBounds": false,            true: the game measures the frame
//                                        bounds at load; else the builder
//                                        stores them
//     "flags": 0,                        more flag bits to set
//     "modules": [
//       {"sheet": 0, "x": 0, "y": 0, "w": 16, "h": 16},   cut from a sheet
//       {"kind": "fillRect", "colour": "#80FF0000", "w": 10, "h": 4},
//       {"kind": "arc", "colour": "#FFFFFFFF", "w": 8, "h": 8, "start": 0, "arc": 90},
//       {"kind": "triangle", "colour": "#FF00FF00", "points": [8, 0, 0, 8]}
//     ],
//     "frames": [
//       {"parts": [{"module": 0, "x": 0, "y": 0, "flags": 0},
//                  {"frame": 1, "x": 4, "y": 4}],
//        "rects": [[0, 0, 16, 16]]}
//     ],
//     "animations": [
//       {"frames": [{"frame": 0, "time": 3, "x": 0, "y": 0, "flags": 0}]}
//     ]
//   }
//
// Module kinds: image (the default when "sheet" is given), rect, fillRect,
// arc, fillArc, box, triangle, fillTriangle. A frame part names a "module"
// or a "frame", with an optional offset, "flags" (bit 0 mirror x, 1 mirror
// y, 2 rotate, 3 passed on) and "palette". Colours are "#AARRGGBB",
// "0xAARRGGBB" or numbers. Encodings: bits1, bits2, bits4, bytes, runs,
// packets, masked, alpha (per-pixel alpha beside the palette), or the code
// ("0x56F2").
//
// Palette 0 holds every distinct colour of the image modules in the order
// they first appear (as the palette format keeps them; fully transparent
// pixels become the key 0x00FF00FF), at most 256. The layout flags (wide
// modules, frames and animation frames, long data lengths, collision
// rectangles, frame-module palettes) follow from the content. Problems throw
// kit::Error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/Sprite.h"

namespace kit {

// ARGB pixels, row by row.
struct ArgbImage {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
ArgbImage readPng(const std::string& path);
void writePng(const std::string& path, const ArgbImage& image);

// The sprite of the description file at `path`.
Sprite buildSprite(const std::string& path);
// The sprite of a description given as text; sheets are found below `folder`.
Sprite buildSpriteFromText(const std::string& json, const std::string& folder);

}  // namespace kit
