/*
 * Reads and writes the one current-displayable slot of the Application. A Display keeps nothing
 * itself, so what is set through one is seen through another.
 */
#include "platform/lcdui/javax_microedition_lcdui_Display.h"

#include "platform/lcdui/javax_microedition_lcdui_Displayable.h"
#include "runtime/core/Application.h"
#include "runtime/core/ObjectManager.h"

KM_INSTANCE_FACTORY(javax_microedition_lcdui_Display);

javax_microedition_lcdui_Display* javax_microedition_lcdui_Display::getDisplay(
    javax_microedition_midlet_MIDlet*) {
  return newObject<javax_microedition_lcdui_Display>();
}

void javax_microedition_lcdui_Display::setCurrent(javax_microedition_lcdui_Displayable* next) {
  // Without an Application the request is dropped silently.
  if (Application* app = Application::getInstance()) app->m_currentDisplayable = next;
}

javax_microedition_lcdui_Displayable* javax_microedition_lcdui_Display::getCurrent() {
  Application* app = Application::getInstance();
  // The cast relies on the slot holding nothing but a Displayable or null.
  return app ? static_cast<javax_microedition_lcdui_Displayable*>(app->m_currentDisplayable)
             : nullptr;
}
