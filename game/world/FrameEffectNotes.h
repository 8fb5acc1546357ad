// Animation notes that switch the full-screen frame effects (bloom, motion blur, depth of field).
// A note's text names a preset row of the objects database's table for the effect, optionally
// followed by key/value overrides of single fields, all joined by ":" (for example a row name,
// then "bloomAmp", "1.5", "FADEINTIME", "0"); the row becomes the effect's target with the row's
// fade times and the effect is switched on. The text "disable" (any case) switches it off.
//
// The preset rows are big-endian quick-data records read in place; a note works on a copy.
#pragma once

#include <cstdint>

#include "base/BE.h"

class EString;
class FrameEffectsManager;
struct EAnimNote;

struct FrameEffectsBloomDataElement {
  BE<float> frameAmp;
  BE<float> bloomThreshold;
  BE<float> bloomAmp;
  BE<float> bloomFrameBlends00;
  BE<float> bloomFrameBlends01;
  BE<float> bloomFrameBlends10;
  BE<float> bloomFrameBlends11;
  BE<float> bloomFrameBlends20;
  BE<float> bloomFrameBlends21;
  BE<float> bloomFrameBlends30;
  BE<float> bloomFrameBlends31;
  BE<float> fadeInTime;
  BE<float> fadeOutTime;
};
static_assert(sizeof(FrameEffectsBloomDataElement) == 52);

struct FrameEffectsMotionBlurDataElement {
  BE<float> colorOffset;
  BE<float> previousFrameBlendAmount;
  BE<int32_t> downSampleLevel;
  BE<float> fadeInTime;
  BE<float> fadeOutTime;
};
static_assert(sizeof(FrameEffectsMotionBlurDataElement) == 20);

struct FrameEffectsDepthOfFieldDataElement {
  BE<int32_t> downSampleLevel;
  BE<float> tintR;
  BE<float> tintG;
  BE<float> tintB;
  BE<float> blurFactor;
  BE<float> fadeInTime;
  BE<float> fadeOutTime;
};
static_assert(sizeof(FrameEffectsDepthOfFieldDataElement) == 28);

inline constexpr const char* kFrameEffectDisableStr = "disable";
inline constexpr const char* kNoteValueSeparator = ":";

// The note kinds the person animation hands to the three handlers.
enum FrameEffectNoteKind : uint32_t {
  kBloomNote = 13,
  kMotionBlurNote = 14,
  kDepthOfFieldNote = 15,
};

void HandleBloomEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleMotionBlurEvent(const EAnimNote& note, FrameEffectsManager* manager);
void HandleDepthOfFieldEvent(const EAnimNote& note, FrameEffectsManager* manager);
// The handler of the note's kind (13, 14, 15); false for any other kind.
bool HandleFrameEffectNote(const EAnimNote& note, FrameEffectsManager* manager);

// Key/value pairs from tokens[0] on: each key names a field of the row (any case); a key that
// names none, and a last key without a value, change nothing.
void OverrideBloomSettingsFromTokens(FrameEffectsBloomDataElement* row, const EString* tokens,
                                     int count);
void OverrideMotionBlurSettingsFromTokens(FrameEffectsMotionBlurDataElement* row,
                                          const EString* tokens, int count);
void OverrideDOFSettingsFromTokens(FrameEffectsDepthOfFieldDataElement* row, const EString* tokens,
                                   int count);
