/*
 * Answers a displayable's size from the screen image, looked up again on each query, with the
 * fixed constants as fallback. A size can therefore change once the image is attached or freed.
 */
#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"

#include "platform/lcdui/javax_microedition_lcdui_Image.h"
#include "runtime/core/Application.h"

namespace {

// The screen Image while there is one.
javax_microedition_lcdui_Image* screenImage() {
  Application* app = Application::getInstance();
  Object* image = app ? app->m_screenImage : nullptr;
  // The Application's pointer may still name a freed object, so the flag is tested before the
  // cast.
  if (!image || image->header.isFreed()) return nullptr;
  return static_cast<javax_microedition_lcdui_Image*>(image);
}

}  // namespace

int32_t javax_microedition_lcdui_Displayable::getWidth() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->getWidth() : kScreenWidth;
}

int32_t javax_microedition_lcdui_Displayable::getHeight() {
  javax_microedition_lcdui_Image* image = screenImage();
  return image ? image->getHeight() : kScreenHeight;
}
