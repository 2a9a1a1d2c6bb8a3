// kmkit png-preview end to end: PNGs written here with libpng go through the game's
// decoder and come back as 8-bit RGBA with the widening getRGB uses; files the decoder
// refuses end with exit code 1 and a message.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/Bytes.h"
#include "tests/support/kit/KmkitRun.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class PngPreview : public KmkitTest {
 protected:

  // Writes w x h pixels of `format` (libpng's simplified formats) as a PNG file.
  void writePng(const std::string& name, int w, int h, png_uint_32 format, const Bytes& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    ASSERT_TRUE(png_image_write_to_file(&image, path(name).c_str(), 0, pixels.data(), 0, nullptr))
        << image.message;
  }

  // The RGBA bytes of a PNG file, and its size.
  Bytes readRgba(const std::string& name, int& w, int& h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path(name).c_str())) << image.message;
    image.format = PNG_FORMAT_RGBA;
    Bytes out(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) << image.message;
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return out;
  }

};

// 8-bit channels as the game keeps them, widened back the way getRGB widens them.
uint8_t via5(uint8_t v) { return static_cast<uint8_t>((v >> 3) * 255 / 31); }
uint8_t via6(uint8_t v) { return static_cast<uint8_t>((v >> 2) * 255 / 63); }
uint8_t via4(uint8_t v) { return static_cast<uint8_t>((v >> 4) * 17); }

TEST_F(PngPreview, EachPixelTypeComesBackAsTheGameSeesIt) {
  struct Case {
    const char* what;
    png_uint_32 format;
    int w, h;
    Bytes in;
    const char* line;  // what kmkit prints about IN
    Bytes out;         // RGBA
  } cases[] = {
      {"RGB", PNG_FORMAT_RGB, 3, 1, {255, 255, 255, 8, 4, 8, 200, 100, 50},
       "in.png: 3x1 RGB565, wrote ",
       {255, 255, 255, 255, 8, 4, 8, 255, via5(200), via6(100), via5(50), 255}},
      {"RGB with the key colour", PNG_FORMAT_RGB, 2, 1, {255, 0, 255, 8, 4, 8},
       "in.png: 2x1 RGB565 with colour key, wrote ", {0, 0, 0, 0, 8, 4, 8, 255}},
      {"RGBA", PNG_FORMAT_RGBA, 2, 2, {255, 128, 64, 128, 1, 2, 3, 0, 16, 32, 48, 255, 90, 90, 90, 17},
       "in.png: 2x2 ARGB4444, wrote ",
       {255, 136, 68, 136, 0, 0, 0, 0, 17, 34, 51, 255, via4(90), via4(90), via4(90), 17}},
  };
  for (const Case& c : cases) {
    writePng("in.png", c.w, c.h, c.format, c.in);
    ASSERT_EQ(run({"png-preview", path("in.png"), path("out.png")}), 0) << c.what << ": " << output_;
    EXPECT_NE(output_.find(c.line), std::string::npos) << c.what << ": " << output_;
    int w = 0, h = 0;
    EXPECT_EQ(readRgba("out.png", w, h), c.out) << c.what;
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST_F(PngPreview, FilesTheDecoderRefusesFailWithAMessage) {
  writePng("good.png", 3, 2, PNG_FORMAT_RGB, Bytes(18, 77));
  Bytes large = kit::readFile(path("good.png"));
  large[16] = 0, large[17] = 0, large[18] = 0x13, large[19] = 0x88;  // IHDR width 5000
  kit::writeFile(path("large.png"), large);
  Bytes good = kit::readFile(path("good.png"));
  kit::writeFile(path("truncated.png"), Bytes(good.begin(), good.begin() + 50));
  kit::writeFile(path("text.png"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{"png-preview", path("large.png"), path("out.png")}, 1, "refused: 5000 x 2"},
      {{"png-preview", path("truncated.png"), path("out.png")}, 1, "not a PNG the game can decode"},
      {{"png-preview", path("text.png"), path("out.png")}, 1, "not a PNG the game can decode"},
      {{"png-preview", path("missing.png"), path("out.png")}, 1, "missing.png"},
      {{"png-preview", path("good.png"), path("no/such/folder/out.png")}, 1, "cannot write"},
      {{"png-preview", path("good.png")}, 2, "png-preview needs IN.png and OUT.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), c.exit) << output_;
    EXPECT_NE(output_.find(c.message), std::string::npos) << output_;
    EXPECT_FALSE(fs::exists(path("out.png"))) << c.args[1];
  }
  EXPECT_EQ(run({"help"}), 0);
  EXPECT_NE(output_.find("kmkit png-preview IN.png OUT.png"), std::string::npos) << output_;
}

}  // namespace
