#include "engine/resource/ResourceTypeTable.h"

#include <cstring>

const ResourceTypeEntry g_resourceTypeTable[kResourceTypeCount] = {
    {1, "shaders", 800},
    {2, "textures", 800},
    {3, "animations", 500},
    {4, "models", 250},
    {5, "samples", 125},
    {6, "characters", 100},
    {7, "datasets", 100},
    {8, "quickdatas", 10},
    {9, "flashes", 50},
    {10, "emitters", 4},
    {11, "effectsAttachments", 475},
    {12, "effectsEmitters", 50},
    {13, "effectsSequencers", 4},
    {14, "fonts", 4},
    {15, "quelttreesets", 600},
    {16, "audiostreams", 4},
    {17, "movies", 4},
    {18, "binaries", 10},
    {19, "ambientscores", 4},
    {20, "soundtrackdatas", 4},
    {21, "levels", 4},
    {22, "socialanimationsets", 125},
    {23, "soundevents", 2400},
    {24, "notetracks", 2400},
};

const ResourceTypeEntry* FindResourceType(const char* typeName) {
  if (typeName == nullptr) return nullptr;
  for (const ResourceTypeEntry& entry : g_resourceTypeTable) {
    if (std::strcmp(entry.name, typeName) == 0) return &entry;
  }
  return nullptr;
}
