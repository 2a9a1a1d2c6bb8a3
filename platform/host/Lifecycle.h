// What the host's parts share of the MIDlet lifecycle (the Application's own
// lifecycle members are declared with the Application).
#pragma once

class Application;
class javax_microedition_lcdui_Displayable;

namespace host {

// The Application's current displayable, or null (also without an Application).
javax_microedition_lcdui_Displayable* currentDisplayable(Application* app);
// The program has a game MIDlet to start.
bool hasGameMidlet();
// "kestrelmoor: the game's MIDlet is not built yet", and the main loop ends.
void reportMissingMidlet();

}  // namespace host
