// The DirectDraw display driver on a fake "ddraw.dll" whose surfaces are
// plain memory, and the display-type choice when the library is there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/DisplayDDraw.h"
#include "platform/display/DisplayGDI.h"
#include "tests/support/runtime/RuntimeContext.h"
#include "wince/gdi.h"
#include "wince/module.h"

namespace {

// No window is created for this handle; the tests check that the same value arrives in
// SetCooperativeLevel.
HWND const kWindow = reinterpret_cast<HWND>(0x1357);

// Builds the expected log line: the thread id in hex between angle brackets, the text, a line
// feed. Eight hex digits give a prefix of 11 characters and a NUL, well inside the 24 bytes.
std::string logLine(const char* text) {
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "<%X> ", static_cast<unsigned>(GetCurrentThreadId()));
  return prefix + std::string(text) + "\n";
}

// The figures a surface reports when locked.
struct Shape {
  // Both pitches count bytes: pitch from one row to the next, xPitch from one pixel to the next.
  DWORD width, height;
  LONG pitch, xPitch;
};

// Five bits of red, six of green and five of blue. The open test compares the back surface's
// requested format with this one byte by byte, so every field counts.
const DDPIXELFORMAT kFormat565 = {
    sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 16, 0xF800, 0x07E0, 0x001F, 0};

// Plays a surface in plain memory and records what the driver does to it. Tests set lost, failLock
// and afterRestore to steer it, then read the counters and the recorded calls.
class FakeSurface final : public IDirectDrawSurface {
 public:
  FakeSurface(Shape shape, const DDPIXELFORMAT& format, DWORD caps)
      : shape(shape), format(format), caps(caps) {
    allocate();
  }

  // Nothing is deleted at zero, because FakeDirectDraw owns the object. Tests can therefore read
  // the counters after the driver has let go, and a second release shows as a count of 2.
  ULONG Release() override {
    ++releases;
    return static_cast<ULONG>(--references);
  }
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE) override {
    // Recorded before the checks, so a refused lock shows its flags too.
    lockFlags.push_back(flags);
    // Accepts only a lock of the whole surface with dwSize filled in, so a driver that forgets the
    // size fails to open.
    if (failLock || rect || !desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_GENERIC;
    desc->dwWidth = shape.width;
    desc->dwHeight = shape.height;
    desc->lPitch = shape.pitch;
    desc->lXPitch = shape.xPitch;
    desc->lpSurface = memory.data();
    desc->ddpfPixelFormat = format;
    desc->ddsCaps.dwCaps = caps;
    ++locked;
    return DD_OK;
  }
  HRESULT Unlock(RECT*) override {
    // An unlock without a matching lock fails, which is how the tests see an unbalanced pair.
    if (locked == 0) return DDERR_GENERIC;
    --locked;
    return DD_OK;
  }
  HRESULT IsLost() override { return lost ? DDERR_SURFACELOST : DD_OK; }
  // Restored memory lies elsewhere, and the screen may come back in another
  // shape (a new mode).
  HRESULT Restore() override {
    ++restores;
    lost = false;
    // CreateSurface sets afterRestore to the original shape, so a restore changes the figures only
    // where a test asked for it. The default of zeros would leave an empty buffer.
    shape = afterRestore;
    allocate();
    return DD_OK;
  }
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
              DDBLTFX* fx) override {
    // The effects are copied, since the caller's structure need not outlive the call. Without one,
    // a zeroed structure is stored.
    blits.push_back({destRect, source, sourceRect, flags, fx ? *fx : DDBLTFX{}});
    return DD_OK;
  }

  void* pixels() { return memory.data(); }

  struct Blit {
    RECT* destRect;
    IDirectDrawSurface* source;
    RECT* sourceRect;
    DWORD flags;
    DDBLTFX fx;
  };
  Shape shape;
  Shape afterRestore{};
  DDPIXELFORMAT format;
  DWORD caps;
  int references = 1;
  int releases = 0;
  int restores = 0;
  int locked = 0;
  bool lost = false;
  bool failLock = false;
  std::vector<DWORD> lockFlags;
  std::vector<Blit> blits;

 private:
  void allocate() {
    // Moving the vector keeps its buffer allocated, so the next one must get another address. A
    // driver that held on to the old pointer then fails the comparison with pixels().
    retired.push_back(std::move(memory));  // keeps old addresses from coming back
    // Rows are pitch bytes apart, so padding is included: 992 * 800 = 793,600 bytes for the usual
    // back surface.
    memory.assign(static_cast<size_t>(shape.pitch) * shape.height, 0);
  }
  std::vector<uint8_t> memory;
  std::vector<std::vector<uint8_t>> retired;
};

// What a test wants to go wrong.
enum class Failure {
  // After None the values follow the order of the opening steps, so each later one leaves the
  // driver with at least as much to release.
  None,
  NoEntry,
  Create,
  Cooperative,
  PrimarySurface,
  PrimaryLock,
  BackSurface,
  BackLock
};

// Plays the DirectDraw object. It hands out FakeSurface objects, keeps them alive until the fake
// itself goes, and fails at the step named by failure. That field is read on every call, so a test
// can change it after opening.
class FakeDirectDraw final : public IDirectDraw {
 public:
  ULONG Release() override {
    ++releases;
    return static_cast<ULONG>(--references);
  }
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    // Recorded even when the level is then refused.
    levels.emplace_back(window, flags);
    return failure == Failure::Cooperative ? DDERR_GENERIC : DD_OK;
  }
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    // Stored by value, so that the request can be examined after the call.
    asked.push_back(*desc);
    const bool isPrimary = desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE;
    if (outer || failure == (isPrimary ? Failure::PrimarySurface : Failure::BackSurface))
      return DDERR_GENERIC;
    // The back surface's rows are wider than its pixels: its pitch is its own.
    const Shape shape = isPrimary ? primaryShape
                                  : Shape{desc->dwWidth, desc->dwHeight,
                                          static_cast<LONG>(desc->dwWidth * 2 + 32), 2};
    // The primary reports 565 whatever was asked, while the back surface takes the format of the
    // request. A back surface 480 wide gets a pitch of 480 * 2 + 32 = 992.
    auto made = std::make_unique<FakeSurface>(shape, isPrimary ? kFormat565 : desc->ddpfPixelFormat,
                                              desc->ddsCaps.dwCaps);
    made->afterRestore = shape;
    made->failLock = failure == (isPrimary ? Failure::PrimaryLock : Failure::BackLock);
    (isPrimary ? primary : back) = made.get();
    *surface = made.get();
    // Moving the unique_ptr leaves the object where it is, so the raw pointers given out above
    // stay valid while the vector grows.
    surfaces.push_back(std::move(made));
    return DD_OK;
  }

  Failure failure = Failure::None;
  // A screen unlike the reported one: the driver takes the primary's figures.
  Shape primaryShape{540, 960, 1088, 2};
  int references = 1;
  int releases = 0;
  int creates = 0;
  std::vector<std::pair<HWND, DWORD>> levels;
  std::vector<DDSURFACEDESC> asked;
  FakeSurface* primary = nullptr;
  FakeSurface* back = nullptr;
  std::vector<std::unique_ptr<FakeSurface>> surfaces;
};

// The entry point is a plain function with no argument to carry the fake, so it finds it here. It
// must be set before a display is opened.
FakeDirectDraw* current = nullptr;

HRESULT fakeDirectDrawCreate(GUID* driver, IDirectDraw** directDraw, void* outer) {
  // Counted before the checks, so failed attempts count as well.
  ++current->creates;
  if (driver || outer || current->failure == Failure::Create) return DDERR_GENERIC;
  *directDraw = current;
  return DD_OK;
}

// Each test starts with a working fake library installed and no display open. A test that needs a
// failure installs again before it opens one.
class DDrawDisplay : public ::testing::Test {
 protected:
  void SetUp() override { install(); }
  void TearDown() override {
    // The display goes first: destroying it can still release surfaces and unload the library, so
    // the fake and its module must be there.
    if (display) display->destroy();
    wince::module::unregisterModule(L"ddraw.dll");
    current = nullptr;
  }
  // A new fake and "ddraw.dll" with (or without) its entry point.
  void install(Failure failure = Failure::None) {
    // This frees the previous fake with its surfaces, so a display opened on it has to be
    // destroyed beforehand.
    fake = std::make_unique<FakeDirectDraw>();
    fake->failure = failure;
    current = fake.get();
    // SetUp has already registered a module when a test installs again, so the old one is removed
    // before the new one goes in.
    wince::module::unregisterModule(L"ddraw.dll");
    // With an empty export table the library loads but DirectDrawCreate is not found, which is a
    // different case from a missing library.
    if (failure == Failure::NoEntry)
      ASSERT_TRUE(wince::module::registerModule(L"ddraw.dll", {}));
    else
      ASSERT_TRUE(wince::module::registerModule(
          L"ddraw.dll", {{L"DirectDrawCreate", wince::module::entryOf(fakeDirectDrawCreate)}}));
  }
  // A failed ASSERT leaves only this helper, not the test that called it.
  void openDDraw() {
    rt::LogCapture log;
    ASSERT_EQ(openDisplay(u"DDRAW", kWindow, &display), 1);
    EXPECT_EQ(log.text(), logLine("openDisplay(DDRAW): Using DDRAW display type."));
    ASSERT_NE(fake->primary, nullptr);
    ASSERT_NE(fake->back, nullptr);
  }
  int loads() { return wince::module::loadCount(L"ddraw.dll"); }

  std::unique_ptr<FakeDirectDraw> fake;
  DisplayDriver* display = nullptr;
};

TEST_F(DDrawDisplay, OpenMakesBothSurfacesAndTakesTheirFigures) {
  openDDraw();
  EXPECT_EQ(fake->creates, 1);
  EXPECT_EQ(loads(), 1);
  ASSERT_EQ(fake->levels.size(), 1u);
  EXPECT_EQ(fake->levels[0], std::make_pair(kWindow, DDSCL_NORMAL));

  ASSERT_EQ(fake->asked.size(), 2u);
  const DDSURFACEDESC& primary = fake->asked[0];
  EXPECT_EQ(primary.dwSize, sizeof(DDSURFACEDESC));
  EXPECT_EQ(primary.dwFlags, DDSD_CAPS);
  EXPECT_EQ(primary.ddsCaps.dwCaps, 0x40u);
  const DDSURFACEDESC& back = fake->asked[1];
  EXPECT_EQ(back.dwSize, sizeof(DDSURFACEDESC));
  EXPECT_EQ(back.dwFlags, 0x1006u);
  // The back surface has the 480x800 size of the reported screen, not the primary's 540x960.
  EXPECT_EQ(back.dwWidth, 480u);
  EXPECT_EQ(back.dwHeight, 800u);
  EXPECT_EQ(std::memcmp(&back.ddpfPixelFormat, &kFormat565, sizeof kFormat565), 0);
  EXPECT_EQ(back.ddsCaps.dwCaps, 0u);

  // Each surface is locked just once during opening, to read its figures.
  for (FakeSurface* s : {fake->primary, fake->back}) {
    EXPECT_EQ(s->lockFlags, std::vector<DWORD>{DDLOCK_WAITNOTBUSY});
    EXPECT_EQ(s->locked, 0);  // every lock was let go
  }
  EXPECT_EQ(display->getOutputWidth(), 540);
  EXPECT_EQ(display->getOutputHeight(), 960);
  // Taken from the lock and not worked out from the width: 540 * 2 would give 1080, and for the
  // back surface 480 * 2 would give 960 instead of 992.
  EXPECT_EQ(display->getOutputPitch(), 1088);
  EXPECT_EQ(display->getBitsPerPixel(), 16);
  EXPECT_EQ(display->getBytesPerPixel(), 2);
  EXPECT_EQ(display->getBackBufferPitch(), 992);
  EXPECT_EQ(display->getBackBuffer(), fake->back->pixels());
  EXPECT_EQ(display->getWidth(), 480);
  EXPECT_EQ(display->getHeight(), 800);
}

TEST_F(DDrawDisplay, PresentBlitsTheWholeBackSurfaceWithTheRasterOperation) {
  openDDraw();
  display->setStretchModeBilinear();  // DirectDraw copies either way
  // The result is 0 although the blit went through, and it is 0 after a close as well. Only the
  // recorded blits tell whether a frame was copied.
  EXPECT_EQ(display->present(), 0);
  display->setStretchModeDefault();
  EXPECT_EQ(display->present(), 0);
  ASSERT_EQ(fake->primary->blits.size(), 2u);
  // Null rectangles stand for the whole surface on both sides, so DirectDraw itself fits 480x800
  // to the 540x960 primary.
  for (const FakeSurface::Blit& b : fake->primary->blits) {
    EXPECT_EQ(b.destRect, nullptr);
    EXPECT_EQ(b.source, fake->back);
    EXPECT_EQ(b.sourceRect, nullptr);
    EXPECT_EQ(b.flags, 0x20000u);
    EXPECT_EQ(b.fx.dwSize, sizeof(DDBLTFX));
    EXPECT_EQ(b.fx.dwROP, 0xCC0020u);
    EXPECT_EQ(b.fx.dwFillColor, 0u);
  }
  EXPECT_TRUE(fake->back->blits.empty());
}

TEST_F(DDrawDisplay, CooperativeLevelsAndBackSurfaceLocks) {
  openDDraw();
  EXPECT_EQ(display->setFullScreenMode(), 1);
  EXPECT_EQ(display->setWindowedMode(), 1);
  EXPECT_EQ(fake->levels,
            (std::vector<std::pair<HWND, DWORD>>{
                {kWindow, DDSCL_NORMAL}, {kWindow, DDSCL_FULLSCREEN}, {kWindow, DDSCL_NORMAL}}));
  // Changed only after the recorded levels were compared, because the refused call adds a fourth
  // entry.
  fake->failure = Failure::Cooperative;
  EXPECT_EQ(display->setFullScreenMode(), 0);

  EXPECT_EQ(display->lock(), 1);
  EXPECT_EQ(fake->back->locked, 1);
  EXPECT_EQ(display->unlock(), 1);
  EXPECT_EQ(display->unlock(), 0);  // nothing locked
  fake->back->failLock = true;
  EXPECT_EQ(display->lock(), 0);
  // The lock was attempted and refused, and its flags were still recorded.
  EXPECT_EQ(fake->back->lockFlags.back(), DDLOCK_WAITNOTBUSY);
}

TEST_F(DDrawDisplay, ALostSurfaceIsRestoredBeforeItIsUsed) {
  // The values are bits, so Both = 1 | 2 and the loop can test each surface with &.
  enum Lost { None = 0, Primary = 1, Back = 2, Both = 3 };
  struct Case {
    const char* name;
    Lost lost;
    std::function<void(DisplayDriver*)> use;
    int primaryRestores, backRestores;
  };
  // Wraps a getter as a callable that drops its result; only the restore it sets off matters here.
  const auto get = [](int32_t (DisplayDriver::*f)()) {
    return [f](DisplayDriver* d) { (d->*f)(); };
  };
  const Case cases[] = {
      {"present, both lost", Both, [](DisplayDriver* d) { d->present(); }, 1, 1},
      {"present, primary lost", Primary, [](DisplayDriver* d) { d->present(); }, 1, 0},
      {"present, back lost", Back, [](DisplayDriver* d) { d->present(); }, 0, 1},
      {"present, none lost", None, [](DisplayDriver* d) { d->present(); }, 0, 0},
      {"output width", Both, get(&DisplayDriver::getOutputWidth), 1, 0},
      {"output height", Both, get(&DisplayDriver::getOutputHeight), 1, 0},
      {"bits per pixel", Both, get(&DisplayDriver::getBitsPerPixel), 1, 0},
      {"bytes per pixel", Both, get(&DisplayDriver::getBytesPerPixel), 1, 0},
      {"output pitch", Both, get(&DisplayDriver::getOutputPitch), 1, 0},
      {"back-buffer pitch", Both, get(&DisplayDriver::getBackBufferPitch), 0, 1},
      {"back buffer", Both, [](DisplayDriver* d) { d->getBackBuffer(); }, 0, 1},
      {"width reads no surface", Both, get(&DisplayDriver::getWidth), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs fresh counters and figures. The previous display was destroyed at the end
    // of the loop, so replacing the fake is possible.
    install();
    openDDraw();
    FakeSurface& primary = *fake->primary;
    FakeSurface& back = *fake->back;
    primary.lost = c.lost & Primary;
    back.lost = c.lost & Back;
    // The screen comes back turned, the back surface's memory elsewhere.
    primary.afterRestore = {960, 540, 1920, 2};
    // Both new pitches differ from the old ones, 1920 from 1088 and 1024 from 992, so figures that
    // were not read again stand out.
    back.afterRestore = {480, 800, 1024, 2};
    c.use(display);
    EXPECT_EQ(primary.restores, c.primaryRestores);
    EXPECT_EQ(back.restores, c.backRestores);
    EXPECT_EQ(primary.locked + back.locked, 0);
    // What a restore read again is what the driver answers from then on.
    primary.lost = back.lost = false;
    EXPECT_EQ(display->getOutputWidth(), c.primaryRestores ? 960 : 540);
    EXPECT_EQ(display->getOutputHeight(), c.primaryRestores ? 540 : 960);
    EXPECT_EQ(display->getOutputPitch(), c.primaryRestores ? 1920 : 1088);
    EXPECT_EQ(display->getBackBufferPitch(), c.backRestores ? 1024 : 992);
    EXPECT_EQ(display->getBackBuffer(), back.pixels());
    if (c.backRestores) {
      EXPECT_EQ(back.lockFlags.back(), DDLOCK_WAITNOTBUSY);
    }
    // The case may have presented already, so only the increase is checked.
    const size_t blits = primary.blits.size();
    display->present();
    EXPECT_EQ(primary.blits.size(), blits + 1);
    display->destroy();
    display = nullptr;
  }
}

TEST_F(DDrawDisplay, ARestoreWhoseLockFailsReadsNothing) {
  openDDraw();
  // The restore methods are called on the concrete driver; the cast holds because openDDraw asked
  // for "DDRAW".
  auto* driver = static_cast<DisplayDDraw*>(display);
  fake->primary->afterRestore = {960, 540, 1920, 2};
  fake->primary->failLock = true;
  fake->back->failLock = true;
  EXPECT_EQ(driver->restorePrimarySurface(), 0);
  EXPECT_EQ(driver->restoreBackSurface(), 0);
  // The surface itself was restored, but its lock failed, so the driver keeps the figures it had:
  // 540 and 992.
  EXPECT_EQ(fake->primary->restores, 1);
  EXPECT_EQ(display->getOutputWidth(), 540);
  EXPECT_EQ(display->getBackBufferPitch(), 992);
  fake->primary->failLock = false;
  // A later call restores once more, and now that the lock works it reads the new width.
  EXPECT_EQ(driver->restorePrimarySurface(), 1);
  EXPECT_EQ(display->getOutputWidth(), 960);
  // Closing keeps the driver object, so it can still be called and answers 0.
  display->close();
  EXPECT_EQ(driver->restorePrimarySurface(), 0);  // no surface
  EXPECT_EQ(driver->restoreBackSurface(), 0);
}

TEST_F(DDrawDisplay, CloseReleasesEachThingOnceAndUnloadsTheLibrary) {
  openDDraw();
  // Kept for use after the close; the objects live as long as the fake does.
  FakeSurface* primary = fake->primary;
  FakeSurface* back = fake->back;
  rt::LogCapture log;
  display->close();
  EXPECT_EQ(back->releases, 1);
  EXPECT_EQ(primary->releases, 1);
  EXPECT_EQ(fake->releases, 1);
  EXPECT_EQ(loads(), 0);
  EXPECT_EQ(display->getBackBuffer(), nullptr);
  // A closed driver answers 0 and touches no surface, as the empty blit list shows.
  EXPECT_EQ(display->present(), 0);
  EXPECT_TRUE(primary->blits.empty());
  EXPECT_EQ(display->lock(), 0);
  EXPECT_EQ(display->setFullScreenMode(), 0);
  // Neither a second close nor the destroy after it may release anything again, so the counts
  // below must still be 1.
  display->close();
  display->destroy();
  display = nullptr;
  EXPECT_EQ(back->releases, 1);
  EXPECT_EQ(primary->releases, 1);
  EXPECT_EQ(fake->releases, 1);
  EXPECT_EQ(log.text(), "");  // no handle given back twice
}

TEST_F(DDrawDisplay, AFailedOpenReleasesWhatItMadeOnceAndUnloadsTheLibrary) {
  struct Case {
    const char* name;
    Failure failure;
    int directDraw, primary, back;  // releases; -1: the surface was never made
  };
  // The rows follow the opening steps: whatever was made before the failing step is released once,
  // and nothing else. When the back lock fails, that is all three objects.
  const Case cases[] = {
      {"no DirectDrawCreate", Failure::NoEntry, 0, -1, -1},
      {"DirectDrawCreate fails", Failure::Create, 0, -1, -1},
      {"cooperative level refused", Failure::Cooperative, 1, -1, -1},
      {"primary surface refused", Failure::PrimarySurface, 1, -1, -1},
      {"primary lock fails", Failure::PrimaryLock, 1, 1, -1},
      {"back surface refused", Failure::BackSurface, 1, 1, -1},
      {"back lock fails", Failure::BackLock, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the working library from SetUp, or that of the previous case whose display is
    // already destroyed.
    install(c.failure);
    {
      rt::LogCapture log;
      EXPECT_EQ(openDisplay(u"DDRAW", kWindow, &display), 0);
      EXPECT_EQ(log.text(), logLine("openDisplay(DDRAW): Could not create a DDRAW display type."));
    }
    ASSERT_NE(display, nullptr);  // kept for the host to destroy
    EXPECT_EQ(loads(), 0);
    // Run before and after destroy: the failed open has already released everything, so destroying
    // must leave the counts as they are.
    const auto released = [&] {
      EXPECT_EQ(fake->releases, c.directDraw);
      EXPECT_EQ(fake->primary ? fake->primary->releases : -1, c.primary);
      EXPECT_EQ(fake->back ? fake->back->releases : -1, c.back);
    };
    released();
    EXPECT_EQ(display->getBackBuffer(), nullptr);
    EXPECT_EQ(display->present(), 0);
    rt::LogCapture log;
    display->destroy();
    // Cleared so that TearDown does not destroy it a second time.
    display = nullptr;
    released();
    EXPECT_EQ(log.text(), "");
  }
}

TEST_F(DDrawDisplay, AutoTakesDirectDrawWhenItOpens) {
  rt::LogCapture log;
  ASSERT_EQ(openDisplay(u"AUTO", kWindow, &display), 1);
  // The wording differs from that of an explicit "DDRAW": it has a longer prefix and line feeds
  // around it.
  EXPECT_EQ(log.text(),
            logLine("\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n"));
  EXPECT_NE(dynamic_cast<DisplayDDraw*>(display), nullptr);
  EXPECT_EQ(display->getBackBuffer(), fake->back->pixels());
}

TEST_F(DDrawDisplay, AutoFallsBackToGdiAfterLettingDirectDrawGo) {
  // Fails late on purpose: by then the DirectDraw object and the primary surface exist, and both
  // must be gone when GDI takes over.
  install(Failure::BackSurface);
  {
    rt::LogCapture log;
    ASSERT_EQ(openDisplay(u"AUTO", kWindow, &display), 1);
    EXPECT_EQ(log.text(),
              logLine("\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display "
                      "type.\n") +
                  logLine("\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n"));
  }
  EXPECT_EQ(fake->releases, 1);
  EXPECT_EQ(fake->primary->releases, 1);
  EXPECT_EQ(loads(), 0);
  ASSERT_NE(dynamic_cast<DisplayGDI*>(display), nullptr);
  // The GDI buffer has no padding: 480 * 2 = 960, not the 992 of the fake surface. Its present
  // also answers 1 on success.
  EXPECT_EQ(display->getBackBufferPitch(), 960);
  EXPECT_EQ(display->present(), 1);
}

}  // namespace
