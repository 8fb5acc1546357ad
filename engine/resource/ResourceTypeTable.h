// The table of engine resource types: each type's name, id (1 to 24), the initial capacity of its
// manager's id map and the names its manager references in place of others. A manager's Init finds
// its type here by exact, case-sensitive comparison of the name; any other name gets type id 0 and
// a capacity of 16.
//
// The type ids below are the one statement of each type's number: code that asks for a type by id
// names it here.
#pragma once

#include <span>

// The type ids of the table, and the one id a manager outside it uses.
enum ResourceTypeId : int {
  kNoResourceTypeId = 0,  // a type name that is not in the table
  kShadersTypeId = 1,
  kTexturesTypeId = 2,
  kAnimationsTypeId = 3,
  kModelsTypeId = 4,
  kSamplesTypeId = 5,
  kCharactersTypeId = 6,
  kDatasetsTypeId = 7,
  kQuickdatasTypeId = 8,
  kFlashesTypeId = 9,
  kEmittersTypeId = 10,
  kEffectsAttachmentsTypeId = 11,
  kEffectsEmittersTypeId = 12,
  kEffectsSequencersTypeId = 13,
  kFontsTypeId = 14,
  kQueltTreeSetsTypeId = 15,
  kAudioStreamsTypeId = 16,
  kMoviesTypeId = 17,
  kBinariesTypeId = 18,
  kAmbientScoresTypeId = 19,
  kSoundTrackDatasTypeId = 20,
  kLevelsTypeId = 21,
  kSocialAnimationSetsTypeId = 22,
  kSoundEventsTypeId = 23,
  kNoteTracksTypeId = 24,
  // Not in the table: the game's data manager, whose files the loader positions for each load.
  kTuksDataTypeId = 25,
};

// A resource name that the type's manager references in place of another: every reference and
// release of `name` goes to `replacement`.
struct ResourceNameSubstitution {
  const char* name;
  const char* replacement;
};

struct ResourceTypeEntry {
  ResourceTypeId id;
  const char* name;
  int capacity;
  std::span<const ResourceNameSubstitution> substitutions;
};

constexpr int kResourceTypeCount = 24;
constexpr int kUnknownTypeCapacity = 16;

extern const ResourceTypeEntry gResourceTypeTable[kResourceTypeCount];

// The entry of the type name, or null.
const ResourceTypeEntry* FindResourceType(const char* typeName);
