/*
 * Keeps the host's repaint callback in one atomic pointer, loaded once per request so test and
 * call agree.
 */
#include "platform/lcdui/RepaintHook.h"

#include <atomic>

namespace lcdui {
namespace {

std::atomic<RepaintService> gService{nullptr};

}  // namespace

void setRepaintService(RepaintService service) { gService.store(service); }

void repaintService() {
  if (RepaintService service = gService.load()) service();
}

}  // namespace lcdui
