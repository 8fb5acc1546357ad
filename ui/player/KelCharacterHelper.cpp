// The two characters the player makes itself: the text character of script-made text fields and
// the empty sprite of script-made clips. Each is a record cleared to zero, made on first use, lent
// the library (character table and texts) of level 0's movie and kept until shutdown.
#include <bit>

#include "ui/player/KelActionOpcodes.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelTargetManagers.h"

namespace {

constexpr uint32_t kKelBuiltInRecordSize = 64;
constexpr uint32_t kKelTextBoundsAt = 8;
constexpr uint32_t kKelTextFontAt = 24;
constexpr uint32_t kKelTextSizeAt = 36;

struct KelBuiltInCharacter : KelNonGCObject {
  KelCharacter character;
  uint8_t record[kKelBuiltInRecordSize] = {};
};

KelBuiltInCharacter* s_kelTextCharacter = nullptr;
KelBuiltInCharacter* s_kelMovieCharacter = nullptr;

KelCharacterAnimation* KelLevelZeroMovie() {
  KelCIH* level = KelLevelClip(0);
  const KelCharacter* main = level ? level->GetCharacter() : nullptr;
  return main ? main->movie : nullptr;
}

// A character of the kind, its record cleared to zero; null when the pool is exhausted.
KelBuiltInCharacter* KelMakeBuiltIn(int kind) {
  auto* made = new KelBuiltInCharacter;
  if (!made) return nullptr;
  made->character.type = kind;
  made->character.id = -1;
  made->character.ownRecord = made->record;
  made->character.ownRecordSize = kKelBuiltInRecordSize;
  KelWriteU32(made->record, uint32_t(kind));
  return made;
}

// The character follows level 0's current movie: a movie loaded in place of the one it was made
// with lends it its library from then on (the old one may be gone).
KelCharacter* KelLendLibrary(KelBuiltInCharacter* made, KelCharacterAnimation* movie) {
  made->character.movie = movie;
  return &made->character;
}

}  // namespace

void KelCharacterHelper::Initialize() {
  s_kelTextCharacter = nullptr;
  s_kelMovieCharacter = nullptr;
}

void KelCharacterHelper::Shutdown() {
  delete s_kelTextCharacter;
  delete s_kelMovieCharacter;
  s_kelTextCharacter = nullptr;
  s_kelMovieCharacter = nullptr;
}

KelCharacter* KelCharacterHelper::GetKelTextCharacter() {
  KelCharacterAnimation* movie = KelLevelZeroMovie();
  if (!movie) return nullptr;
  if (!s_kelTextCharacter) {
    s_kelTextCharacter = KelMakeBuiltIn(kKelCharDynamicText);
    if (!s_kelTextCharacter) return nullptr;
    uint8_t* record = s_kelTextCharacter->record;
    const float bounds[4] = {-2.0f, -2.0f, 2.0f, 2.0f};
    for (int i = 0; i < 4; ++i) {
      KelWriteU32(record + kKelTextBoundsAt + 4 * i, std::bit_cast<uint32_t>(bounds[i]));
    }
    KelWriteU32(record + kKelTextSizeAt, std::bit_cast<uint32_t>(12.0f));
  }
  // The font: the first font of the movie's character table, -1 when it has none.
  int32_t font = -1;
  for (int id = 0; id < movie->GetCharacterCount() && font < 0; ++id) {
    const KelCharacter* entry = movie->GetCharacter(id);
    if (entry && entry->type == kKelCharFont) font = id;
  }
  KelWriteU32(s_kelTextCharacter->record + kKelTextFontAt, uint32_t(font));
  return KelLendLibrary(s_kelTextCharacter, movie);
}

KelCharacter* KelCharacterHelper::GetKelMovieCharacter() {
  KelCharacterAnimation* movie = KelLevelZeroMovie();
  if (!movie) return nullptr;
  if (!s_kelMovieCharacter) s_kelMovieCharacter = KelMakeBuiltIn(kKelCharSprite);
  return s_kelMovieCharacter ? KelLendLibrary(s_kelMovieCharacter, movie) : nullptr;
}
