/*
 * Turns the text of an animation note into a change of one full-screen effect.
 * HandleFrameEffectNote picks a handler by the note's kind, and the three handlers are one
 * template, HandleNote, given a row type, a table name, an effect getter and an override function.
 * The template finds the preset row, copies it, lets a key table rewrite fields of the copy, and
 * converts the copy with the SettingsOf overload for its type. The key tables are constant, so
 * what one note leaves behind lives in the effect, not here.
 */
#include "game/world/FrameEffectNotes.h"

#include "base/EString.h"
#include "base/Sscanf.h"
#include "base/TArray.h"
#include "engine/effects/FrameEffect.h"
#include "engine/resource/ERNoteTracks.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/objects/ObjectFolder.h"

namespace {

// One overridable field: its key and where it sits in the row.
template <typename Row>
struct FieldKey {
  const char* key;
  // An entry sets exactly one of the two member pointers. OverrideFromTokens tests this one first
  // and otherwise writes through `whole` unchecked, so an entry with neither would write through a
  // null member pointer.
  BE<float> Row::* real = nullptr;
  BE<int32_t> Row::* whole = nullptr;
};

template <typename Row, size_t N>
void OverrideFromTokens(Row* row, const EString* tokens, int count, const FieldKey<Row> (&keys)[N]) {
  if (row == nullptr || tokens == nullptr) return;
  // Stopping before count - 1 means a key is only read when its value exists: with 5 tokens i
  // takes 0 and 2, and token 4 is left alone. A count of 0 or 1 runs nothing.
  for (int i = 0; i < count - 1; i += 2) {
    const EString& key = tokens[i];
    const char* value = tokens[i + 1].c_str();
    for (const FieldKey<Row>& field : keys) {
      if (key.CompareNoCase(field.key) != 0) continue;
      if (field.real != nullptr)
        row->*field.real = AtoF(value);
      else
        row->*field.whole = AtoI(value);
      // The keys within a table are distinct, so the first match is the only one. A key repeated
      // in the note is applied again by its later pair, which wins.
      break;
    }
  }
}

using Bloom_ = FrameEffectsBloomDataElement;
// Lists all 13 fields of the row, all of them floats. A field added to the row can't be overridden
// until it has an entry here, and doesn't reach the effect until SettingsOf copies it.
const FieldKey<Bloom_> kBloomKeys[] = {
    {"frameAmp", &Bloom_::frameAmp},
    {"bloomThreshold", &Bloom_::bloomThreshold},
    {"bloomAmp", &Bloom_::bloomAmp},
    {"bloomFrameBlends00", &Bloom_::bloomFrameBlends00},
    {"bloomFrameBlends01", &Bloom_::bloomFrameBlends01},
    {"bloomFrameBlends10", &Bloom_::bloomFrameBlends10},
    {"bloomFrameBlends11", &Bloom_::bloomFrameBlends11},
    {"bloomFrameBlends20", &Bloom_::bloomFrameBlends20},
    {"bloomFrameBlends21", &Bloom_::bloomFrameBlends21},
    {"bloomFrameBlends30", &Bloom_::bloomFrameBlends30},
    {"bloomFrameBlends31", &Bloom_::bloomFrameBlends31},
    {"fadeInTime", &Bloom_::fadeInTime},
    {"fadeOutTime", &Bloom_::fadeOutTime},
};

using Blur_ = FrameEffectsMotionBlurDataElement;
// Whole-number fields pass nullptr for the float pointer, which sends their text through AtoI
// instead of AtoF.
const FieldKey<Blur_> kMotionBlurKeys[] = {
    {"colorOffset", &Blur_::colorOffset},
    {"previousFrameBlendAmount", &Blur_::previousFrameBlendAmount},
    {"downSampleLevel", nullptr, &Blur_::downSampleLevel},
    {"fadeInTime", &Blur_::fadeInTime},
    {"fadeOutTime", &Blur_::fadeOutTime},
};

using Dof_ = FrameEffectsDepthOfFieldDataElement;
const FieldKey<Dof_> kDofKeys[] = {
    {"downSampleLevel", nullptr, &Dof_::downSampleLevel},
    {"tintR", &Dof_::tintR},
    {"tintG", &Dof_::tintG},
    {"tintB", &Dof_::tintB},
    {"blurFactor", &Dof_::blurFactor},
    {"fadeInTime", &Dof_::fadeInTime},
    {"fadeOutTime", &Dof_::fadeOutTime},
};

// The fade times are left out of the settings in all three overloads; HandleNote gives them to the
// effect separately.
BloomSettings SettingsOf(const Bloom_& r) {
  BloomSettings s;
  s.frameAmp = r.frameAmp;
  s.bloomThreshold = r.bloomThreshold;
  s.bloomAmp = r.bloomAmp;
  s.bloomFrameBlends00 = r.bloomFrameBlends00;
  s.bloomFrameBlends01 = r.bloomFrameBlends01;
  s.bloomFrameBlends10 = r.bloomFrameBlends10;
  s.bloomFrameBlends11 = r.bloomFrameBlends11;
  s.bloomFrameBlends20 = r.bloomFrameBlends20;
  s.bloomFrameBlends21 = r.bloomFrameBlends21;
  s.bloomFrameBlends30 = r.bloomFrameBlends30;
  s.bloomFrameBlends31 = r.bloomFrameBlends31;
  return s;
}

MotionBlurSettings SettingsOf(const Blur_& r) {
  MotionBlurSettings s;
  s.colorOffset = r.colorOffset;
  s.previousFrameBlendAmount = r.previousFrameBlendAmount;
  s.downSampleLevel = r.downSampleLevel;
  return s;
}

DepthOfFieldSettings SettingsOf(const Dof_& r) {
  DepthOfFieldSettings s;
  s.downSampleLevel = r.downSampleLevel;
  s.tint = EVec3(r.tintR, r.tintG, r.tintB);
  s.blurFactor = r.blurFactor;
  return s;
}

// The steps every handler shares: the table, the effect, "disable", the row and its overrides,
// then the fades, the target and the switch.
template <typename Row, typename Effect, typename Override>
void HandleNote(const EAnimNote& note, FrameEffectsManager* manager, const char* tableName,
                Effect* (FrameEffectsManager::*effectOf)() const, Override override) {
  if (manager == nullptr) return;
  ObjectFolder* folder = GetObjectFolder();
  const ERQuickdata* objects = folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
  const ERQTable<Row>* table = nullptr;
  // This comes before the "disable" test, so without the database or the table even a "disable"
  // note changes nothing.
  if (objects == nullptr || !objects->GetTable(tableName, &table)) return;
  Effect* effect = (manager->*effectOf)();
  if (effect == nullptr) return;
  // Tested on the whole text and before any row lookup: a row named "Disable" can't be selected by
  // its bare name, while "disable:x" is not a switch-off and goes on as a row name.
  if (note.name.CompareNoCase(kFrameEffectDisableStr) == 0) {
    effect->Enable(false);
    return;
  }
  TArray<EString, TArrayDefaultAllocator> tokens;
  const int n = note.name.Tokenize(kNoteValueSeparator, tokens);
  if (n < 1) return;
  const Row* found = nullptr;
  // An unknown row name returns before the effect is touched, so it keeps its settings and its on
  // or off state.
  if (!objects->GetRow(table, tokens[0].c_str(), &found)) return;
  // Overrides must not reach the database's row, which later notes read again.
  Row row = *found;
  // tokens[1] exists only from two tokens on. "Glow:bloomAmp:2" gives n = 3, and the override gets
  // the two tokens after the name.
  if (n >= 2) override(&row, &tokens[1], n - 1);
  // Read from the copy after the overrides, so a note can change its own fade times, and set
  // before the effect is switched on.
  effect->SetFadeInTime(row.fadeInTime);
  effect->SetFadeOutTime(row.fadeOutTime);
  effect->SetTargetSettings(SettingsOf(row));
  effect->Enable(true);
}

}  // namespace

void OverrideBloomSettingsFromTokens(FrameEffectsBloomDataElement* row, const EString* tokens,
                                     int count) {
  OverrideFromTokens(row, tokens, count, kBloomKeys);
}

void OverrideMotionBlurSettingsFromTokens(FrameEffectsMotionBlurDataElement* row,
                                          const EString* tokens, int count) {
  OverrideFromTokens(row, tokens, count, kMotionBlurKeys);
}

void OverrideDOFSettingsFromTokens(FrameEffectsDepthOfFieldDataElement* row, const EString* tokens,
                                   int count) {
  OverrideFromTokens(row, tokens, count, kDofKeys);
}

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager) {
  // The table name is a plain string that nothing ties to the row type at compile time; the two
  // must be kept matching by hand.
  HandleNote<Bloom_, Bloom>(note, manager, "FrameEffectsBloomDataElement",
                            &FrameEffectsManager::BloomObject, &OverrideBloomSettingsFromTokens);
}

void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager) {
  HandleNote<Blur_, MotionBlur>(note, manager, "FrameEffectsMotionBlurDataElement",
                                &FrameEffectsManager::MotionBlurObject,
                                &OverrideMotionBlurSettingsFromTokens);
}

void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager) {
  HandleNote<Dof_, DepthOfField>(note, manager, "FrameEffectsDepthOfFieldDataElement",
                                 &FrameEffectsManager::DepthOfFieldObject,
                                 &OverrideDOFSettingsFromTokens);
}

// True means the kind was recognised, not that an effect changed: a null manager or an unknown row
// still gives true.
bool HandleFrameEffectNote(const EAnimNote& note, FrameEffectsManager* manager) {
  switch (note.kind) {
    case kBloomNote:
      HandleBloomEvent(note, manager);
      return true;
    case kMotionBlurNote:
      HandleMotionBlurEvent(note, manager);
      return true;
    case kDepthOfFieldNote:
      HandleDepthOfFieldEvent(note, manager);
      return true;
    default:
      return false;
  }
}
