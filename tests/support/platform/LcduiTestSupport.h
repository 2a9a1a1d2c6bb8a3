// Helpers of the Image and Graphics tests: the log lines a piece of code prints, int
// arrays from values, and an image's pixels read back through getRGB.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/lcdui/javax_microedition_lcdui_Graphics.h"
#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/support/runtime/RuntimeContext.h"

namespace lcdui {

using Image = javax_microedition_lcdui_Image;
using Graphics = javax_microedition_lcdui_Graphics;
using Lines = std::vector<std::string>;
using Pixels = std::vector<uint32_t>;

// The log lines `f` prints (see rt::logLinesOf).
inline Lines logOf(const std::function<void()>& f) { return rt::logLinesOf(f); }

// A failed check's line and the call trace after it.
inline Lines checkFailed(const std::string& line) { return {line, "stacktrace:"}; }

inline IntArray* intArray(const Pixels& values) {
  IntArray* a = IntArray::newArray(static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) {
    IntArray::set(a, static_cast<int32_t>(i), static_cast<int32_t>(values[i]));
  }
  return a;
}

inline Pixels valuesOf(IntArray* a) {
  Pixels out;
  for (int32_t i = 0; i < a->length; ++i) out.push_back(static_cast<uint32_t>(IntArray::get(a, i)));
  return out;
}

// Every pixel of the image as ARGB, row after row, through the class's getRGB.
inline Pixels argbOf(Image* image) {
  const int32_t w = image->getWidth(), h = image->getHeight();
  IntArray* out = IntArray::newArray(w * h);
  image->getRGB(out, 0, w, 0, 0, w, h);
  return valuesOf(out);
}

// The raw 16-bit word of pixel (x, y).
inline uint16_t wordAt(Image* image, int32_t x, int32_t y) {
  return static_cast<uint16_t>(ShortArray::get(image->getPixelArray(), y * image->stride / 2 + x));
}

}  // namespace lcdui
