#include "platform/shell/LauncherMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::u16string_view text(uint32_t slot) { return LauncherMessages::get(slot); }

// Runs in a fresh copy of the test program, where select has not run yet.
TEST(LauncherMessagesDeathTest, EverySlotIsNullBeforeSelect) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        bool allNull = true;
        for (uint32_t slot = 0; slot < 12; ++slot) allNull = allNull && text(slot) == u"NULL";
        std::exit(allNull ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

struct Shown {
  uint32_t language;
  uint32_t slot;
  const char16_t* text;
};

TEST(LauncherMessages, EachLanguageShowsItsOwnTextsOrTheOnesItBorrows) {
  const Shown cases[] = {
      // The two texts the program shows: the wait message and the Internet question.
      {9, 6, u"Please wait"},
      {9, 8, u"Do you want to connect to the Internet?"},
      {5, 6, u"Please wait"},  // Czech borrows both from English
      {5, 8, u"Do you want to connect to the Internet?"},
      {7, 6, u"Bitte warten"},
      {7, 8, u"Möchtest du eine Internetverbindung herstellen?"},
      {10, 6, u"Aguarde"},  // Spanish borrows the Portuguese wait message
      {10, 8, u"¿Quieres conectarte a internet"},
      {12, 6, u"Merci de patienter"},
      {12, 8, u"Voulez-vous vous connecter à Internet?"},
      {22, 6, u"Aguarde"},
      {22, 8, u"Queres ligar-te à Internet?"},
      // Any other language is English: Italian, Japanese, and 0.
      {16, 6, u"Please wait"},
      {17, 8, u"Do you want to connect to the Internet?"},
      {0, 2, u"Notice"},
      // The storage notice: its own in English, Czech and Spanish, the short
      // English one in German, French and Portuguese.
      {9, 7,
       u"Cannot install the game. You need at least %.2f MB of free storage space on the device "
       u"to install the game."},
      {5, 7,
       u"Nelze nainstalovat hru. Potrebuješ alespon %.2f MB volného místa v telefonu pro "
       u"instalaci hry."},
      {7, 7, u"Cannot install the game. You need at least %.2f of free storage space."},
      {12, 7, u"Cannot install the game. You need at least %.2f of free storage space."},
      {22, 7, u"Cannot install the game. You need at least %.2f of free storage space."},
      // A few texts of each language's own, line breaks included.
      {5, 0, u"Hra nainstalována.\nChceš ji spustit?"},
      {7, 3, u"Wirklich beenden?"},
      {10, 4,
       u"No se ha podido liberar el espacio de memoria requerido para ejecutar el juego.\nPor "
       u"favor, intenta cerrar todas las aplicaciones y vuelve a abrir el juego."},
      {12, 5, u"Voulez-vous conserver les données sauvegardées?"},
      {22, 1, u"Não foi possível iniciar o jogo.\nFavor iniciá-lo da pasta de jogos."},
      {9, 0, u"Game installed.\nDo you want to launch it?"},
  };
  for (const Shown& c : cases) {
    LauncherMessages::select(c.language);
    EXPECT_TRUE(text(c.slot) == c.text) << "language " << c.language << " slot " << c.slot;
  }
}

TEST(LauncherMessages, BorrowedSlotsPointAtTheSameText) {
  LauncherMessages::select(9);
  const char16_t* englishWait = LauncherMessages::get(6);
  const char16_t* englishConnect = LauncherMessages::get(8);
  LauncherMessages::select(5);
  EXPECT_EQ(LauncherMessages::get(6), englishWait);
  EXPECT_EQ(LauncherMessages::get(8), englishConnect);
  LauncherMessages::select(22);
  const char16_t* aguarde = LauncherMessages::get(6);
  const char16_t* shortNotice = LauncherMessages::get(7);
  LauncherMessages::select(10);
  EXPECT_EQ(LauncherMessages::get(6), aguarde);
  LauncherMessages::select(7);
  EXPECT_EQ(LauncherMessages::get(7), shortNotice);
}

TEST(LauncherMessages, EveryLanguageFillsAllNineSlotsAndOnlySlotSevenFormats) {
  for (uint32_t language : {5u, 7u, 9u, 10u, 12u, 22u}) {
    LauncherMessages::select(language);
    for (uint32_t slot = 0; slot < LauncherMessages::kSlotCount; ++slot) {
      std::u16string_view t = text(slot);
      EXPECT_FALSE(t.empty() || t == u"NULL") << language << "/" << slot;
      // The notice is formatted with one number; no other text may carry a
      // conversion.
      EXPECT_EQ(std::count(t.begin(), t.end(), u'%'), slot == 7 ? 1 : 0) << language << "/" << slot;
      if (slot == 7) {
        EXPECT_NE(t.find(u"%.2f"), std::u16string_view::npos);
      }
    }
  }
}

TEST(LauncherMessages, SlotsOutOfRangeAreNull) {
  LauncherMessages::select(7);
  for (uint32_t slot : {9u, 10u, 255u, static_cast<uint32_t>(-1)})
    EXPECT_TRUE(text(slot) == u"NULL") << slot;
  EXPECT_TRUE(text(8) == u"Möchtest du eine Internetverbindung herstellen?");
}

}  // namespace
