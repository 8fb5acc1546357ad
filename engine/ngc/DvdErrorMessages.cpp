/*
 * Holds the disc-error texts in eight languages and picks one for a drive status. The constexpr
 * helpers turn the literals and code lists into fixed-size, zero-filled slots, so the finished
 * tables need no setup call. A lookup takes the language from NGCGetLanguage, turns it into a
 * table index, turns the status into a slot and returns a pointer into the table. The only
 * changeable state is SelectedLanguage; until it is set, the console's own language decides.
 */
#include "engine/ngc/DvdErrorMessages.h"

#include <cstddef>

#include "platform/dvd/dvd.h"
#include "platform/sc/sc.h"

// Any value but -1 counts as an override, even one that is no game language code; the text lookup
// then falls back to English.
int SelectedLanguage = -1;

namespace {

// A Latin slot from its text: ASCII as it is, letters of the Latin-1 range with 0xFF in the high
// byte, '\n' as the line break.
template <size_t N>
constexpr void FillLatin(uint16_t (&slot)[kNgcDvdErrorUnits], const char16_t (&text)[N]) {
  // N includes the literal's closing zero, so N = 140 is a text of 139 units and still leaves one
  // zero unit at the end.
  static_assert(N <= kNgcDvdErrorUnits, "a message holds at most 139 units");
  // Stops before the literal's own zero; the units after the text are zero already, since
  // LatinTable clears the table first.
  for (size_t i = 0; i + 1 < N; ++i) {
    const char16_t c = text[i];
    // é (U+00E9) becomes 0xFFE9. Only the low byte survives, so texts must keep to characters up
    // to U+00FF: œ (U+0153) would turn into 0xFF53, with the low byte of "S".
    slot[i] = c < 0x80 ? uint16_t(c) : uint16_t(0xFF00 | (c & 0xFF));
  }
}

// Slots 2 and 3 hold the same text.
template <size_t A, size_t B, size_t C>
constexpr NgcDvdErrorTable LatinTable(const char16_t (&unreadable)[A],
                                      const char16_t (&coverOpen)[B],
                                      const char16_t (&insertDisc)[C]) {
  // The braces zero all four slots, and those zeros are what ends each text.
  NgcDvdErrorTable table{};
  FillLatin(table.slots[0], unreadable);
  FillLatin(table.slots[1], coverOpen);
  FillLatin(table.slots[2], insertDisc);
  FillLatin(table.slots[3], insertDisc);
  return table;
}

// For codes that are already in their stored form, copied unchanged.
template <size_t N>
constexpr void FillCodes(uint16_t (&slot)[kNgcDvdErrorUnits], const uint16_t (&codes)[N]) {
  // Stricter than in FillLatin because a code list has no closing zero of its own: 140 codes would
  // fill the slot and leave nothing to end the text.
  static_assert(N < kNgcDvdErrorUnits, "a message holds at most 139 units");
  for (size_t i = 0; i < N; ++i) slot[i] = codes[i];
}

// ディスクを読めませんでした。/ くわしくは、本体の取扱説明書を / お読みください。
constexpr uint16_t kJapaneseUnreadable[] = {
    0x8366, 0x8342, 0x8358, 0x834E, 0x82F0, 0x93C7, 0x82DF, 0x82DC, 0x82B9, 0x82F1,
    0x82C5, 0x82B5, 0x82BD, 0x8142, 0x0A00, 0x82AD, 0x82ED, 0x82B5, 0x82AD, 0x82CD,
    0x8141, 0x967B, 0x91CC, 0x82CC, 0x8EE6, 0x88B5, 0x90E0, 0x96BE, 0x8F91, 0x82F0,
    0x0A00, 0x82A8, 0x93C7, 0x82DD, 0x82AD, 0x82BE, 0x82B3, 0x82A2, 0x8142};
// ディスクカバーが開いています。/ ゲームを続ける場合はディスクカバーを / 閉めて下さい。
constexpr uint16_t kJapaneseCoverOpen[] = {
    0x8366, 0x8342, 0x8358, 0x834E, 0x834A, 0x836F, 0x815B, 0x82AA, 0x8A4A, 0x82A2, 0x82C4,
    0x82A2, 0x82DC, 0x82B7, 0x8142, 0x0A00, 0x8351, 0x815B, 0x8380, 0x82F0, 0x91B1, 0x82AF,
    0x82E9, 0x8FEA, 0x8D87, 0x82CD, 0x8366, 0x8342, 0x8358, 0x834E, 0x834A, 0x836F, 0x815B,
    0x82F0, 0x0A00, 0x95C2, 0x82DF, 0x82C4, 0x89BA, 0x82B3, 0x82A2, 0x8142};
// 「Ｔｕｋｓ」のディスクを / 入れてください。
constexpr uint16_t kJapaneseInsertDisc[] = {0x8175, 0x8273, 0x8295, 0x828B, 0x8293, 0x8176, 0x82CC,
                                            0x8366, 0x8342, 0x8358, 0x834E, 0x82F0, 0x0A00, 0x93FC,
                                            0x82EA, 0x82C4, 0x82AD, 0x82BE, 0x82B3, 0x82A2, 0x8142};

}  // namespace

// The order is fixed by the indices in ENgcGetDVDErrorString and by the references below; it is
// not the order of the game language codes, where English is 1 and Portuguese 13. Within a
// language the texts come as unreadable, cover open, insert disc. Adjacent literals are joined
// before their length is taken, so the limit of 139 units applies to the whole message.
const NgcDvdErrorTable kNgcDvdErrorTables[8] = {
    LatinTable(
        u"The disc could not be read.  Refer to the Wii Operations Manual for details.",
        u"The Disc Cover is open.  If you want to continue the game, please close the Disc Cover.",
        u"Please insert the Tuks Game Disc."),
    LatinTable(
        u"Impossible de lire le disque. Veuillez vous référer au mode d'emploi Wii pour plus de "
        u"détails.",
        u"Le couvercle est ouvert. Pour continuer à jouer, veuillez fermer le couvercle.",
        u"Veuillez insérer le disque de jeu\nTuks."),
    LatinTable(
        u"Diese Disc kann nicht gelesen werden. Bitte lies die Wii-Bedienungsanleitung, um weitere "
        u"Informationen zu erhalten.",
        u"Der Disc-Deckel ist geöffnet. Bitte den Disc-Deckel schließen, um mit dem Spiel "
        u"fortzufahren.",
        u"Bitte lege die Tuks-Disc ein."),
    LatinTable(
        u"Impossibile leggere il disco. Per maggiori informazioni, consulta il manuale di "
        u"istruzioni "
        u"della console Wii.",
        u"Il coperchio del disco è aperto. Se vuoi proseguire nel gioco, chiudi il coperchio del "
        u"disco.",
        u"Inserisci il disco di gioco di Tuks."),
    LatinTable(
        u"No se puede leer el disco. Consulta el manual de instrucciones de la consola Wii para "
        u"obtener más información.",
        u"La tapa está abierta. Si quieres seguir jugando, debes cerrar la tapa.",
        u"Inserta el disco de juego de Tuks."),
    LatinTable(u"De disk kan niet worden gelezen. Lees de Wii-handleiding voor meer informatie.",
               u"De disc-deksel is open. Sluit de disc-deksel als je verder wilt spelen.",
               u"Plaats de Tuks-disk."),
    LatinTable(
        u"O Disco de Jogo não pode ser lido. Favor ler o Manual de Operações Wii para mais "
        u"informações.",
        u"A Tampa do Disco está aberta. Se deseja continuar a jogar, por favor feche a Tampa do "
        u"Disco.",
        u"Por favor, insira o Disco de Jogo Tuks."),
    [] {
      // Filled by hand since LatinTable would cut the double-byte codes down to their low bytes.
      // Slots 2 and 3 share a text here too.
      NgcDvdErrorTable table{};
      FillCodes(table.slots[0], kJapaneseUnreadable);
      FillCodes(table.slots[1], kJapaneseCoverOpen);
      FillCodes(table.slots[2], kJapaneseInsertDisc);
      FillCodes(table.slots[3], kJapaneseInsertDisc);
      return table;
    }(),
};

// Other names for the table elements, not copies; each index must follow the order of the array
// above.
const NgcDvdErrorTable& kNgcDvdErrorEnglish = kNgcDvdErrorTables[0];
const NgcDvdErrorTable& kNgcDvdErrorFrench = kNgcDvdErrorTables[1];
const NgcDvdErrorTable& kNgcDvdErrorGerman = kNgcDvdErrorTables[2];
const NgcDvdErrorTable& kNgcDvdErrorItalian = kNgcDvdErrorTables[3];
const NgcDvdErrorTable& kNgcDvdErrorSpanish = kNgcDvdErrorTables[4];
const NgcDvdErrorTable& kNgcDvdErrorDutch = kNgcDvdErrorTables[5];
const NgcDvdErrorTable& kNgcDvdErrorPortuguese = kNgcDvdErrorTables[6];
const NgcDvdErrorTable& kNgcDvdErrorJapanese = kNgcDvdErrorTables[7];

// The value is stored unchecked, and passing -1 removes the override again.
void NGCSetLanguage(int language) { SelectedLanguage = language; }

int NGCGetLanguage() {
  if (SelectedLanguage != -1) return SelectedLanguage;
  // Asked anew on each call while no override is set; the answer is not kept in SelectedLanguage.
  switch (SCGetLanguage()) {
    case SC_LANG_GERMAN:
      return kGameLanguageGerman;
    case SC_LANG_FRENCH:
      return kGameLanguageFrench;
    case SC_LANG_SPANISH:
      return kGameLanguageSpanish;
    case SC_LANG_ITALIAN:
      return kGameLanguageItalian;
    case SC_LANG_DUTCH:
      return kGameLanguageDutch;
    default:
      // Portuguese and Japanese do not come out of this switch, so their texts appear only through
      // the override.
      return kGameLanguageEnglish;
  }
}

// With the override at 14 and the status DVD_STATE_NO_DISK, the language gives table 7 and the
// status slot 2, the Japanese request to insert the disc. The result is never null, as both
// switches have a default.
const uint16_t* ENgcGetDVDErrorString(int status) {
  int table;
  switch (NGCGetLanguage()) {
    case kGameLanguageFrench:
      table = 1;
      break;
    case kGameLanguageGerman:
      table = 2;
      break;
    case kGameLanguageItalian:
      table = 3;
      break;
    case kGameLanguageSpanish:
      table = 4;
      break;
    case kGameLanguageDutch:
      table = 5;
      break;
    case kGameLanguagePortuguese:
      table = 6;
      break;
    case kGameLanguageJapanese:
      table = 7;
      break;
    // Takes in English itself as well as any code without a table.
    default:
      table = 0;
      break;
  }
  int slot;
  switch (status) {
    case DVD_STATE_COVER_OPEN:
      slot = 1;
      break;
    case DVD_STATE_NO_DISK:
      slot = 2;
      break;
    case DVD_STATE_WRONG_DISK:
      slot = 3;
      break;
    default:  // retry and anything else: the disc cannot be read
      slot = 0;
      break;
  }
  // Points into constant storage that lasts as long as the program, so the caller has nothing to
  // free and reads up to the first zero unit. How to read the units depends on the language, as
  // the Japanese table is coded differently from the others.
  return kNgcDvdErrorTables[table].slots[slot];
}
