// The shell's own texts, outside the game's text packs: nine UTF-16 messages
// in the user's interface language, chosen once at start-up from six built-in
// languages.
//
// Slots: 0 installation finished and launch question, 1 launch failed,
// 2 notice caption, 3 quit question, 4 memory could not be freed, 5 keep
// saved data question, 6 wait message (shown while the display orientation is
// restored), 7 not enough storage to install (a "%.2f" placeholder for the
// megabytes needed), 8 Internet connection question (asked before the browser
// is launched). Only 6 and 8 are ever shown.
#pragma once

#include <cstdint>

class LauncherMessages {
 public:
  static constexpr uint32_t kSlotCount = 9;

  // Points every slot at the texts of the language with this primary language
  // identifier (the UI language AND 0x3FF): 5 Czech, 7 German, 10 Spanish,
  // 12 French, 22 Portuguese, any other English. Slots a language has no text
  // of its own for point at another language's text.
  static void select(uint32_t primaryLanguage);

  // The slot's text (NUL-terminated UTF-16); "NULL" for a slot above 8 (a
  // negative slot converts to a large one) and for every slot before select.
  static const char16_t* get(uint32_t slot);
};
