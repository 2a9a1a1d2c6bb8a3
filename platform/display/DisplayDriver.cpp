// The display-type choice.
#include <new>
#include <string_view>

#include "platform/display/DisplayDDraw.h"
#include "platform/display/DisplayGDI.h"
#include "runtime/core/Log.h"
#include "wince/gdi.h"

namespace {

// A null type matches no name and so ends in the "invalid" branch. The lengths must agree too:
// "GDI2" is not "GDI".
bool isType(const char16_t* type, std::u16string_view name) {
  return type && std::u16string_view(type) == name;
}

// Makes the driver for the screen, stores it and opens it on the window, and
// logs how that went; 0 also when it could not even be made.
template <class Driver>
int32_t openLogged(HWND window, DisplayDriver** display, const char* opened, const char* failed) {
  // The nothrow form gives null when memory runs out, which becomes the answer 0 below without an
  // exception.
  Driver* driver =
      new (std::nothrow) Driver(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                DisplayDriver::kLogicalWidth, DisplayDriver::kLogicalHeight);
  *display = driver;
  // The pointer is stored before this call, so the caller holds the driver even when opening it
  // fails.
  const int32_t result = driver ? driver->open(window) : 0;
  Log::print("%s", result ? opened : failed);
  return result;
}

}  // namespace

int32_t openDisplay(const char16_t* type, HWND window, DisplayDriver** display) {
  // Asked for by name, DirectDraw has no fallback; only "AUTO" goes on to GDI.
  if (isType(type, u"DDRAW")) {
    return openLogged<DisplayDDraw>(window, display,
                                    "openDisplay(DDRAW): Using DDRAW display type.",
                                    "openDisplay(DDRAW): Could not create a DDRAW display type.");
  }
  if (isType(type, u"GDI")) {
    return openLogged<DisplayGDI>(
        window, display, "\nApplicationImpl::openDisplay(GDI): Using GDI display type.\n",
        "\nApplicationImpl::openDisplay(GDI): Could not create a GDI display type.\n");
  }
  if (isType(type, u"AUTO")) {
    if (openLogged<DisplayDDraw>(
            window, display, "\nApplicationImpl::openDisplay(AUTO): Using DDRAW display type.\n",
            "\nApplicationImpl::openDisplay(AUTO): Could not create a DDRAW display type.\n")) {
      return 1;
    }
    // Must precede the second attempt, which overwrites *display and would leak the failed driver.
    // The pointer is null here if the allocation itself failed.
    if (*display) (*display)->destroy();
    *display = nullptr;
    return openLogged<DisplayGDI>(
        window, display, "\nApplicationImpl::openDisplay(AUTO): Using GDI display type.\n",
        "\nApplicationImpl::openDisplay(AUTO): Could not create a GDI display type.\n");
  }
  // *display is left untouched on this path.
  Log::print("%s", "\nApplicationImpl::openDisplay(): Display type invalid.\n");
  return 0;
}
