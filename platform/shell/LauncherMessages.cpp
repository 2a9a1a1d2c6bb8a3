// The nine shell texts of each built-in language, and the table that points at
// the chosen language's texts. Several slots share one text: a language
// without a text of its own for a slot borrows another language's.
#include "platform/shell/LauncherMessages.h"

namespace {

using Table = const char16_t* const[LauncherMessages::kSlotCount];

// Texts that more than one language points at.
constexpr const char16_t* kPleaseWait = u"Please wait";
// Czech points here as well as English, so an edit changes slot 8 in both languages.
constexpr const char16_t* kConnectQuestion = u"Do you want to connect to the Internet?";
// Slot 7 of the German, French and Portuguese tables. A printf-style formatter takes one double
// for the placeholder, so a reworded text must keep exactly one "%.2f".
constexpr const char16_t* kNoStorageShort =
    u"Cannot install the game. You need at least %.2f of free storage space.";
// Slot 6 of both the Spanish and the Portuguese table.
constexpr const char16_t* kAguarde = u"Aguarde";

// A text's position is its slot number, so the order here is fixed. Neighbouring literals without
// a comma between them are one text: slot 4 spans two lines. A lost comma would join two slots,
// move the later ones down by one and leave a null in slot 8.
constexpr Table kEnglish = {
    u"Game installed.\nDo you want to launch it?",
    u"Could not launch the game.\nPlease launch it from Games folder.",
    u"Notice",
    u"Are you sure you want to quit?",
    u"Could not free the required memory to run the game.\nPlease try closing all running "
    u"applications and launch the game again.",
    u"Do you want to keep your saved data?",
    kPleaseWait,
    u"Cannot install the game. You need at least %.2f MB of free storage space on the device to "
    u"install the game.",
    kConnectQuestion,
};

// Borrows slots 6 and 8 from English.
constexpr Table kCzech = {
    u"Hra nainstalována.\nChceš ji spustit?",
    u"Nepodarilo se spustit hru.\nSpust ji z adresáre her.",
    u"Poznámka",
    u"Chceš doopravdy skoncit?",
    u"Uvolnení potrebné pameti se nezdarilo.\nZkus zavrít všechny aplikace a spustit hru znovu.",
    u"Chceš zachovat svá uložená data?",
    kPleaseWait,
    u"Nelze nainstalovat hru. Potrebuješ alespon %.2f MB volného místa v telefonu pro instalaci "
    u"hry.",
    kConnectQuestion,
};

constexpr Table kGerman = {
    u"Das Spiel ist installiert.\nMöchtest du es jetzt starten?",
    u"Spiel konnte nicht gestartet werden.\nVersuche, es vom Spiele-Ordner aus zu starten.",
    u"Hinweis",
    u"Wirklich beenden?",
    u"Es gibt nicht genügend freien Speicherplatz für das Spiel.\nBeende bitte alle Anwendungen "
    u"und starte das Spiel erneut.",
    u"Möchtest du deine gespeicherten Daten behalten?",
    u"Bitte warten",
    kNoStorageShort,
    u"Möchtest du eine Internetverbindung herstellen?",
};

// Has its own slot 7 and shares only slot 6, so a change to kNoStorageShort does not reach it.
constexpr Table kSpanish = {
    u"Juego instalado.\n¿Quieres ejecutarlo ahora?",
    u"No se pudo ejecutar el juego.\nPor favor ejecutalo desde la carpeta Juegos o Games.",
    u"Advertencia",
    u"¿Estas seguro que quieres salir?",
    u"No se ha podido liberar el espacio de memoria requerido para ejecutar el juego.\nPor favor, "
    u"intenta cerrar todas las aplicaciones y vuelve a abrir el juego.",
    u"¿Quieres conservar tus datos guardados?",
    kAguarde,
    u"No puedo instalar el juego. Usted necesita de por lo menos %.2f MB de espacio de "
    u"almecenamiento libre en el teléfono para poder instalarlo.",
    u"¿Quieres conectarte a internet",
};

constexpr Table kFrench = {
    u"Jeu installé.\nLancer le jeu?",
    u"Impossible de lancer le jeu.\nVeuillez le lancer à partir du dossier Jeux.",
    u"Avertissement",
    u"Etes-vous sûr de vouloir quitter?",
    u"Impossible de libérer la mémoire requise pour lancer le jeu.\nFermez toutes les applications "
    u"en cours et relancez le jeu.",
    u"Voulez-vous conserver les données sauvegardées?",
    u"Merci de patienter",
    kNoStorageShort,
    u"Voulez-vous vous connecter à Internet?",
};

constexpr Table kPortuguese = {
    u"Jogo instalado.\nDeseja iniciá-lo?",
    u"Não foi possível iniciar o jogo.\nFavor iniciá-lo da pasta de jogos.",
    u"Aviso",
    u"Tenz a certeza que queres sair?",
    u"Não foi possivel obter a memória requerida para que o jogo funcione.\nPor favor, tenta "
    u"fechar todas as aplicações e inicia o jogo de novo.",
    u"Queres manter os teus dados guardados?",
    kAguarde,
    kNoStorageShort,
    u"Queres ligar-te à Internet?",
};

// Empty (all null) until select runs.
const char16_t* gSlots[LauncherMessages::kSlotCount];

}  // namespace

// Copies nine pointers, not the texts. The literals live as long as the program, so a pointer that
// get returned earlier stays valid after another select, but still shows the former language.
void LauncherMessages::select(uint32_t primaryLanguage) {
  const Table* table;
  // The argument must already be masked: 0x0807 AND 0x3FF is 7 and picks German, while the
  // unmasked 0x0807 matches no case and ends in English.
  switch (primaryLanguage) {
    case 5: table = &kCzech; break;
    case 7: table = &kGerman; break;
    case 10: table = &kSpanish; break;
    case 12: table = &kFrench; break;
    case 22: table = &kPortuguese; break;
    default: table = &kEnglish; break;
  }
  for (uint32_t i = 0; i < kSlotCount; ++i) gSlots[i] = (*table)[i];
}

// The result is never null, so a caller can show it without a check.
const char16_t* LauncherMessages::get(uint32_t slot) {
  // The range test comes first, since gSlots may not be read past its end. A slot of -1 arrives as
  // 0xFFFFFFFF and is caught here too.
  if (slot >= kSlotCount || !gSlots[slot]) return u"NULL";
  return gSlots[slot];
}
