// Displayable, Canvas and GameCanvas: the size read from the screen Image, the queries
// that answer 0, the Displayable operations reaching a subclass through the base class,
// repaint through the installed service, and GameCanvas drawing off screen and flushing
// into the screen Graphics with its clip left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/platform/LcduiTestSupport.h"
#include "platform/lcdui/RepaintHook.h"
#include "platform/lcdui/javax_microedition_lcdui_Canvas.h"
#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"
#include "platform/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "runtime/lang/String.h"

namespace lcdui {
namespace {

using Canvas = javax_microedition_lcdui_Canvas;
using Displayable = javax_microedition_lcdui_Displayable;
using GameCanvas = javax_microedition_lcdui_game_GameCanvas;

// What the recording canvas was told, in order.
std::vector<std::string> gCalls;

// A canvas that overrides every Displayable operation, as the game's does.
class RecordingCanvas : public Canvas {
  // The id handed over is Canvas's own: by class id this canvas cannot be told from a plain one.
  KM_CLASS(RecordingCanvas, cid::javax_microedition_lcdui_Canvas, Canvas)
 public:
  // The comma runs record first and then yields the number. 11 and 22 differ from each other and
  // from the default 480 and 800, so an answer from the base class would show.
  int32_t getWidth() override { return record("getWidth"), 11; }
  int32_t getHeight() override { return record("getHeight"), 22; }
  void sizeChanged(int32_t w, int32_t h) override { record("sizeChanged", w, h); }
  void keyPressed(int32_t k) override { record("keyPressed", k); }
  void keyReleased(int32_t k) override { record("keyReleased", k); }
  void pointerPressed(int32_t x, int32_t y) override { record("pointerPressed", x, y); }
  void pointerReleased(int32_t x, int32_t y) override { record("pointerReleased", x, y); }
  void pointerDragged(int32_t x, int32_t y) override { record("pointerDragged", x, y); }
  void showNotify() override { record("showNotify"); }
  void hideNotify() override { record("hideNotify"); }
  // Only whether a Graphics arrived is noted: "paint 1" for one, "paint 0" for null.
  void paint(Graphics* g) override { record("paint", g ? 1 : 0); }

 private:
  static void record(const char* what) { gCalls.push_back(what); }
  static void record(const char* what, int32_t a) {
    gCalls.push_back(std::string(what) + " " + std::to_string(a));
  }
  // The arguments follow the name, parted by spaces, as in "sizeChanged 3 4", so swapped arguments
  // give a different entry.
  static void record(const char* what, int32_t a, int32_t b) {
    gCalls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
  }
};

// A global, because the service is installed as the address of a plain function that takes no
// arguments and carries no state.
int gRepaints = 0;
void countRepaint() { ++gRepaints; }

// Pixels that all differ, so a misplaced copy shows.
void number(Image* image) {
  // The values run 1, 8, 15 and so on. The step is odd, so the 16-bit words repeat only after
  // 65536 of them.
  ShortArray* words = image->getPixelArray();
  for (int32_t i = 0; i < words->length; ++i) ShortArray::set(words, i, static_cast<int16_t>(i * 7 + 1));
}

class CanvasTest : public rt::RuntimeTest {
 protected:
  // The service, the call list and the counter are globals that outlive a test, so they are reset
  // here; a service left installed would break the test that expects none at its start. The
  // runtime itself goes last.
  void TearDown() override {
    setRepaintService(nullptr);
    gCalls.clear();
    gRepaints = 0;
    rt::RuntimeTest::TearDown();
  }
  // A small screen Image and its Graphics in the Application.
  Graphics* makeScreen(int32_t w, int32_t h) {
    // The Application holds both objects because the canvas uses both: its size comes from the
    // image, while flushGraphics draws through the Graphics. A later call replaces the pair, which
    // gives a fresh clip and translation.
    Image* screen = Image::createImage(w, h);
    app.m_screenImage = screen;
    Graphics* g = screen->getGraphics();
    app.m_screenGraphics = g;
    return g;
  }
  // Holds only once a test has put an Image into the field.
  Image* screen() { return static_cast<Image*>(app.m_screenImage); }
};

TEST_F(CanvasTest, TheSizeIsTheScreenImages) {
  // No screen Image is set yet, so the size falls back to 480 x 800.
  Canvas* canvas = newObject<Canvas>();
  EXPECT_EQ(canvas->getWidth(), 480);
  EXPECT_EQ(canvas->getHeight(), 800);
  app.m_screenImage = Image::createImage(480, 800);
  EXPECT_EQ(canvas->getWidth(), 480);
  EXPECT_EQ(canvas->getHeight(), 800);
  // The same canvas answers the new size: it is read at the call and not kept from construction.
  app.m_screenImage = Image::createImage(48, 80);
  Displayable* d = canvas;
  EXPECT_EQ(d->getWidth(), 48);
  EXPECT_EQ(d->getHeight(), 80);
}

TEST_F(CanvasTest, QueriesAnswerZeroForEveryKeyAndAction) {
  Canvas* canvas = newObject<Canvas>();
  EXPECT_FALSE(canvas->isDoubleBuffered());
  EXPECT_FALSE(canvas->hasPointerEvents());
  EXPECT_FALSE(canvas->hasPointerMotionEvents());
  EXPECT_FALSE(canvas->hasRepeatEvents());
  for (int32_t code : {Canvas::KEY_NUM0, Canvas::KEY_NUM5, Canvas::KEY_STAR, Canvas::KEY_POUND, -1,
                       -5, 0, 13}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(canvas->getGameAction(code), 0);
    // There is no name for a key, and that is told by null where the other queries answer 0 or
    // false.
    EXPECT_EQ(canvas->getKeyName(code), nullptr);
  }
  for (int32_t action : {Canvas::UP, Canvas::DOWN, Canvas::LEFT, Canvas::RIGHT, Canvas::FIRE,
                         Canvas::GAME_A, Canvas::GAME_D, 0, 99}) {
    SCOPED_TRACE(action);
    EXPECT_EQ(canvas->getKeyCode(action), 0);
  }
  EXPECT_EQ(canvas->getTitle(), nullptr);
  EXPECT_EQ(canvas->getTicker(), nullptr);
}

TEST_F(CanvasTest, TheDisplayableOperationsReachTheSubclass) {
  RecordingCanvas* canvas = newObject<RecordingCanvas>();
  // All calls go through the base pointer, so an operation that was not virtual, or whose
  // signature differed, would be missing from the list.
  Displayable* d = canvas;
  Graphics* g = Image::createImage(4, 4)->getGraphics();
  EXPECT_EQ(d->getWidth(), 11);
  EXPECT_EQ(d->getHeight(), 22);
  d->sizeChanged(3, 4);
  d->keyPressed(-1);
  d->keyReleased(53);
  d->pointerPressed(10, 20);
  d->pointerDragged(11, 21);
  d->pointerReleased(12, 22);
  d->showNotify();
  d->hideNotify();
  d->paint(g);
  // Comparing the whole list checks the order, the arguments and that no operation called another
  // on the way.
  EXPECT_EQ(gCalls, (std::vector<std::string>{
                        "getWidth", "getHeight", "sizeChanged 3 4", "keyPressed -1",
                        "keyReleased 53", "pointerPressed 10 20", "pointerDragged 11 21",
                        "pointerReleased 12 22", "showNotify", "hideNotify", "paint 1"}));
}

TEST_F(CanvasTest, TheDefaultHooksDoNothing) {
  Image* image = Image::createImage(6, 6);
  // Numbered pixels make any clearing or drawing by the default paint visible.
  number(image);
  const Pixels before = argbOf(image);
  Canvas* canvas = newObject<Canvas>();
  Displayable* d = canvas;
  // One capture spans all the hooks, so a single logged line from any of them fails the test. That
  // includes the calls given null.
  const Lines log = logOf([&] {
    d->sizeChanged(1, 2);
    d->keyPressed(53);
    d->keyReleased(53);
    d->pointerPressed(1, 1);
    d->pointerDragged(2, 2);
    d->pointerReleased(3, 3);
    d->showNotify();
    d->hideNotify();
    d->paint(image->getGraphics());
    canvas->keyRepeated(53);
    canvas->setFullScreenMode(true);
    canvas->setTitle(String::fromCString("title"));
    canvas->addCommand(nullptr);
    canvas->setCommandListener(nullptr);
  });
  EXPECT_EQ(log, Lines{});
  EXPECT_EQ(argbOf(image), before);
}

TEST_F(CanvasTest, RepaintRunsTheInstalledServiceOnce) {
  Canvas* canvas = newObject<Canvas>();
  // Without a service repaint simply returns.
  canvas->repaint();  // no service yet
  EXPECT_EQ(gRepaints, 0);
  setRepaintService(&countRepaint);
  // The count is read straight after the call, so the service runs inside repaint and is not
  // queued.
  canvas->repaint();
  EXPECT_EQ(gRepaints, 1);
  // The form with an area runs the same service, which has no parameter through which to learn the
  // area.
  canvas->repaint(0, 0, 10, 10);
  EXPECT_EQ(gRepaints, 2);
  // Nothing is waiting to be painted, since repaint has run the service already; the count stays
  // at 2.
  canvas->serviceRepaints();
  EXPECT_EQ(gRepaints, 2);
  setRepaintService(nullptr);
  canvas->repaint();
  EXPECT_EQ(gRepaints, 2);
}

// ---- GameCanvas -----------------------------------------------------------------------------------

TEST_F(CanvasTest, AGameCanvasHasAnOffScreenImageOfItsSize) {
  // No screen Image exists, so the off-screen image takes the default size.
  GameCanvas* plain = newObject<GameCanvas>(true);
  ASSERT_NE(plain->image, nullptr);
  EXPECT_EQ(plain->image->getWidth(), 480);
  EXPECT_EQ(plain->image->getHeight(), 800);
  EXPECT_TRUE(plain->image->isMutable());
  EXPECT_EQ(plain->getKeyStates(), 0);

  // The screen must be in place before the canvas is built, as the off-screen image gets its size
  // in the constructor.
  makeScreen(40, 30);
  GameCanvas* small = newObject<GameCanvas>(false);
  EXPECT_EQ(small->image->getWidth(), 40);
  EXPECT_EQ(small->image->getHeight(), 30);
}

TEST_F(CanvasTest, TheOffScreenImageIsKeptAcrossACollection) {
  makeScreen(8, 6);
  app.m_currentDisplayable = newObject<GameCanvas>(false);  // a root
  // Only the hidden form of the address stays in this frame, so the canvas's field is what has to
  // keep the image.
  const uintptr_t image = rt::hide(static_cast<GameCanvas*>(app.m_currentDisplayable)->image);
  rt::collect(om);
  EXPECT_FALSE(rt::freedAt(image));
}

TEST_F(CanvasTest, GetGraphicsDrawsOffScreenAndPaintCopiesIt) {
  makeScreen(12, 10);
  GameCanvas* canvas = newObject<GameCanvas>(false);
  Graphics* off = canvas->getGraphics();
  ASSERT_NE(off, nullptr);
  off->setColor(0xFF0000);
  off->fillRect(2, 3, 4, 5);
  const Pixels offScreen = argbOf(canvas->image);
  // Row 3, column 2 of a 12-wide image is entry 38, the top left corner of the rectangle just
  // filled.
  EXPECT_EQ(offScreen[3 * 12 + 2], 0xFFFF0000u);
  EXPECT_EQ(argbOf(screen()), Pixels(12 * 10, 0xFF000000u));  // nothing flushed yet

  Image* target = Image::createImage(12, 10);
  // The target starts with other pixels everywhere, so equality below shows that the black part of
  // the off-screen image is copied too.
  number(target);
  canvas->paint(target->getGraphics());
  EXPECT_EQ(argbOf(target), offScreen);
}

TEST_F(CanvasTest, FlushGraphicsCopiesTheAreaAndRestoresTheClip) {
  // For "translated" the area 4, 2, 7, 6 moves by (2, 3) and covers x 6 to 12 and y 5 to 10 on the
  // screen. The image's origin moves as well, so screen pixel (6, 5) shows off-screen pixel (4,
  // 2). In "narrow clip outside the area" the clip and the area do not meet, yet the area must
  // still be copied: the old clip does not limit a flush.
  struct Case {
    const char* name;
    int32_t translateX, translateY;
    int32_t clipX, clipY, clipW, clipH;  // the screen Graphics' clip before the flush
    int32_t x, y, w, h;                  // the area flushed
  } cases[] = {
      {"whole clip", 0, 0, 0, 0, 20, 16, 3, 2, 6, 5},
      {"narrow clip outside the area", 0, 0, 15, 12, 4, 3, 1, 1, 5, 5},
      {"translated", 2, 3, 1, 1, 10, 10, 4, 2, 7, 6},
      {"area past the edges", -1, 0, 0, 0, 20, 16, -3, -2, 30, 30},
      {"empty area", 0, 0, 2, 2, 5, 5, 6, 6, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics* g = makeScreen(20, 16);
    number(screen());
    const Pixels screenBefore = argbOf(screen());
    GameCanvas* canvas = newObject<GameCanvas>(false);
    ShortArray* words = canvas->image->getPixelArray();
    // The top bit is set here and clear in the screen's numbers, so no off-screen pixel can pass
    // for one that was already on the screen.
    for (int32_t i = 0; i < words->length; ++i)
      ShortArray::set(words, i, static_cast<int16_t>(0x8000 | (i * 3)));
    const Pixels offScreen = argbOf(canvas->image);
    // The translation comes first because setClip takes its rectangle in translated coordinates.
    g->translate(c.translateX, c.translateY);
    g->setClip(c.clipX, c.clipY, c.clipW, c.clipH);
    // Read back through the getters, since setClip may cut the rectangle it is given; what counts
    // is that the flush leaves these four values as they were.
    const int32_t clip[4] = {g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight()};

    canvas->flushGraphics(c.x, c.y, c.w, c.h);

    EXPECT_EQ(g->getClipX(), clip[0]);
    EXPECT_EQ(g->getClipY(), clip[1]);
    EXPECT_EQ(g->getClipWidth(), clip[2]);
    EXPECT_EQ(g->getClipHeight(), clip[3]);
    const Pixels after = argbOf(screen());
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        // The area in absolute pixels, and the image drawn at the translated origin.
        const bool inArea = x >= c.x + c.translateX && x < c.x + c.translateX + c.w &&
                            y >= c.y + c.translateY && y < c.y + c.translateY + c.h;
        // Undoes the translation: the off-screen pixel that belongs at this screen pixel.
        const int32_t sx = x - c.translateX, sy = y - c.translateY;
        // Being in the area is not enough, the image must reach there too. In "area past the
        // edges" the image is drawn one column to the left, so screen column 19 would need
        // off-screen column 20, which does not exist, and it keeps its old pixel.
        const bool covered = inArea && sx >= 0 && sx < 20 && sy >= 0 && sy < 16;
        const uint32_t expected = covered ? offScreen[sy * 20 + sx] : screenBefore[y * 20 + x];
        // An ASSERT, so a misplaced copy reports its first wrong pixel and not hundreds.
        ASSERT_EQ(after[y * 20 + x], expected) << x << "," << y;
      }
    }
  }
}

TEST_F(CanvasTest, FlushGraphicsOfTheWholeCanvas) {
  makeScreen(20, 16);
  number(screen());
  GameCanvas* canvas = newObject<GameCanvas>(false);
  Graphics* off = canvas->getGraphics();
  off->setColor(0x00FF00);
  off->fillRect(0, 0, 20, 16);
  // Without arguments the whole canvas is flushed: all the numbered screen pixels must turn green.
  canvas->flushGraphics();
  EXPECT_EQ(argbOf(screen()), Pixels(20 * 16, 0xFF00FF00u));
}

TEST_F(CanvasTest, FlushGraphicsWithoutAScreenGraphicsDoesNothing) {
  // The canvas can be built without a screen; the flush then returns and logs nothing.
  GameCanvas* canvas = newObject<GameCanvas>(false);
  EXPECT_EQ(logOf([&] { canvas->flushGraphics(); }), Lines{});
}

}  // namespace
}  // namespace lcdui
