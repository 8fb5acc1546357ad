/*
 * Defines the fixed table of engine resource types and the search that finds a row by its name.
 * The rows are constant data, so a found entry stays valid for the whole run and is not the
 * caller's to free.
 */
#include "engine/resource/ResourceTypeTable.h"

#include <cstring>

namespace {

// Shaders that have a version of their own for this console.
constexpr ResourceNameSubstitution kShaderSubstitutions[] = {
    {"FEETPORTAL1", "FEETPORTAL1_WII"},
};

}  // namespace

// Rows stand in id order, so id N is at index N - 1. Keep kResourceTypeCount equal to the number
// of rows: a missing row would leave a zeroed entry, whose null name FindResourceType would hand
// to strcmp.
const ResourceTypeEntry gResourceTypeTable[kResourceTypeCount] = {
    {kShadersTypeId, "shaders", 800, kShaderSubstitutions},
    {kTexturesTypeId, "textures", 800, {}},
    {kAnimationsTypeId, "animations", 500, {}},
    {kModelsTypeId, "models", 250, {}},
    {kSamplesTypeId, "samples", 125, {}},
    {kCharactersTypeId, "characters", 100, {}},
    {kDatasetsTypeId, "datasets", 100, {}},
    {kQuickdatasTypeId, "quickdatas", 10, {}},
    {kFlashesTypeId, "flashes", 50, {}},
    {kEmittersTypeId, "emitters", 4, {}},
    {kEffectsAttachmentsTypeId, "effectsAttachments", 475, {}},
    {kEffectsEmittersTypeId, "effectsEmitters", 50, {}},
    {kEffectsSequencersTypeId, "effectsSequencers", 4, {}},
    {kFontsTypeId, "fonts", 4, {}},
    {kQueltTreeSetsTypeId, "quelttreesets", 600, {}},
    {kAudioStreamsTypeId, "audiostreams", 4, {}},
    {kMoviesTypeId, "movies", 4, {}},
    {kBinariesTypeId, "binaries", 10, {}},
    {kAmbientScoresTypeId, "ambientscores", 4, {}},
    {kSoundTrackDatasTypeId, "soundtrackdatas", 4, {}},
    {kLevelsTypeId, "levels", 4, {}},
    {kSocialAnimationSetsTypeId, "socialanimationsets", 125, {}},
    {kSoundEventsTypeId, "soundevents", 2400, {}},
    {kNoteTracksTypeId, "notetracks", 2400, {}},
};

// Scans from the top; a null name gives null before strcmp sees it.
const ResourceTypeEntry* FindResourceType(const char* typeName) {
  if (typeName == nullptr) return nullptr;
  for (const ResourceTypeEntry& entry : gResourceTypeTable) {
    if (std::strcmp(entry.name, typeName) == 0) return &entry;
  }
  return nullptr;
}
