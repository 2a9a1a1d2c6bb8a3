// The sdl back end's window: shows the device screen turned upright, created
// and rendered on the main thread only.
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "wince/host.h"
#include "wince/internal.h"
#include "wince/present.h"

namespace wince::present {
namespace {

// Main thread only (the thread that opened the window).
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::thread::id owner;
  uint64_t shownSerial = 0;
  bool drawn = false;
  std::vector<uint16_t> copy = std::vector<uint16_t>(size_t{kScreenWidth} * kScreenHeight);
};

Window g_window;
// Read by any thread.
std::atomic<HWND> g_hwnd{nullptr};
std::atomic<uint32_t> g_windowId{0};
// Set by the event watch and by requests from other threads.
std::atomic<bool> g_exposed{false};
std::atomic<int> g_showRequest{-1};
std::atomic<bool> g_raiseRequest{false};

int SDLCALL watchEvents(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT && event->window.windowID == g_windowId.load() &&
      (event->window.event == SDL_WINDOWEVENT_EXPOSED ||
       event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
       event->window.event == SDL_WINDOWEVENT_RESTORED))
    g_exposed = true;
  return 1;
}

// SDL's video subsystem, started at the first window and kept to the end of
// the process. Quitting it at every close and starting it again at the next
// open is what the window must not do: a start that comes right after a quit
// can miss the X server (SDL then reports x11 as not available) and falls
// back to its offscreen driver, whose window nobody sees.
bool startVideo() {
  static bool started = false;
  if (started) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    detail::log("present: SDL video cannot start: %s", SDL_GetError());
    return false;
  }
  started = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  if (name == "offscreen" || name == "dummy")
    detail::log("present: SDL found no display to show the window on (video driver %s)",
                name.c_str());
  return true;
}

bool onOwnerThread(const char* what) {
  if (!g_window.window) return false;
  if (std::this_thread::get_id() == g_window.owner) return true;
  detail::log("present: %s belongs to the main thread; ignored", what);
  return false;
}

void applyRequests() {
  switch (g_showRequest.exchange(-1)) {
    case -1:
      break;
    case SW_HIDE:
      SDL_HideWindow(g_window.window);
      break;
    case SW_MINIMIZE:
      SDL_MinimizeWindow(g_window.window);
      break;
    case SW_RESTORE:
      SDL_ShowWindow(g_window.window);
      SDL_RestoreWindow(g_window.window);
      break;
    default:
      SDL_ShowWindow(g_window.window);
      break;
  }
  if (g_raiseRequest.exchange(false)) SDL_RaiseWindow(g_window.window);
}

// Takes the newest frame out of the hand-off; true when there was a new one.
bool takeFrame() {
  ScreenLock lock;
  if (g_window.drawn && lock.serial() == g_window.shownSerial) return false;
  std::memcpy(g_window.copy.data(), lock.pixels(), g_window.copy.size() * sizeof(uint16_t));
  g_window.shownSerial = lock.serial();
  return true;
}

// Turns the copy upright into the streaming texture and draws it (not yet
// presented).
bool drawView() {
  void* target = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_window.texture, nullptr, &target, &pitch) != 0) {
    detail::log("present: SDL_LockTexture failed: %s", SDL_GetError());
    return false;
  }
  for (int y = 0; y < kViewHeight; ++y) {
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(target) +
                                            static_cast<size_t>(y) * static_cast<size_t>(pitch));
    // View row y is screen column 479 - y, read downwards.
    const uint16_t* column = g_window.copy.data() + (kScreenWidth - 1 - y);
    for (int x = 0; x < kViewWidth; ++x) row[x] = column[static_cast<size_t>(x) * kScreenWidth];
  }
  SDL_UnlockTexture(g_window.texture);
  SDL_SetRenderDrawColor(g_window.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_window.renderer);
  SDL_RenderCopy(g_window.renderer, g_window.texture, nullptr, nullptr);
  g_window.drawn = true;
  return true;
}

}  // namespace

bool openWindow(HWND window, const std::string& titleUtf8) {
  if (g_window.window) {
    detail::log("present: a window is already open");
    return false;
  }
  if (!startVideo()) return false;
  const int scale = settings().windowScale;
  SDL_Window* w =
      SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       kViewWidth * scale, kViewHeight * scale, SDL_WINDOW_SHOWN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
  SDL_Texture* t = r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                         kViewWidth, kViewHeight)
                     : nullptr;
  if (!t || SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest) != 0 ||
      SDL_RenderSetLogicalSize(r, kViewWidth, kViewHeight) != 0 ||
      SDL_RenderSetIntegerScale(r, SDL_TRUE) != 0) {
    detail::log("present: cannot open the %dx%d window: %s", kViewWidth * scale,
                kViewHeight * scale, SDL_GetError());
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    if (w) SDL_DestroyWindow(w);
    return false;
  }
  g_window.window = w;
  g_window.renderer = r;
  g_window.texture = t;
  g_window.owner = std::this_thread::get_id();
  g_window.drawn = false;
  g_hwnd = window;
  g_windowId = SDL_GetWindowID(w);
  g_exposed = false;
  g_showRequest = -1;
  g_raiseRequest = false;
  SDL_AddEventWatch(watchEvents, nullptr);
  renderLatest();
  return true;
}

void closeWindow() {
  if (!onOwnerThread("closeWindow")) return;
  SDL_DelEventWatch(watchEvents, nullptr);
  SDL_DestroyTexture(g_window.texture);
  SDL_DestroyRenderer(g_window.renderer);
  SDL_DestroyWindow(g_window.window);
  g_window.window = nullptr;
  g_window.renderer = nullptr;
  g_window.texture = nullptr;
  g_hwnd = nullptr;
  g_windowId = 0;
}

void renderLatest() {
  if (!onOwnerThread("renderLatest")) return;
  applyRequests();
  const bool fresh = takeFrame();
  if (!fresh && !g_exposed.exchange(false)) return;
  if (drawView()) SDL_RenderPresent(g_window.renderer);
}

void requestShow(int showCommand) { g_showRequest = showCommand; }

void requestRaise() { g_raiseRequest = true; }

HWND shownWindow() { return g_hwnd.load(); }

uint32_t sdlWindowId() { return g_windowId.load(); }

bool readShown(std::vector<uint32_t>* argb, int* width, int* height) {
  if (!onOwnerThread("readShown")) return false;
  takeFrame();
  if (!drawView()) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(g_window.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  argb->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const bool ok = SDL_RenderReadPixels(g_window.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       argb->data(), w * 4) == 0;
  if (!ok) detail::log("present: SDL_RenderReadPixels failed: %s", SDL_GetError());
  SDL_RenderPresent(g_window.renderer);
  *width = w;
  *height = h;
  return ok;
}

}  // namespace wince::present
