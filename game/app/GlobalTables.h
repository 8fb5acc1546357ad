// The look-ups of the game-wide state (EGlobal) in one loaded quick-data image each, apart from
// the state that holds the images: every row, vector and text they give lies inside the image, and
// a table whose rows are not the record's size counts as missing. A null image gives nothing.
#pragma once

#include <cstdint>
#include <vector>

class ERQuickdata;
struct ECntrMdlLkupNode;
struct LotData;
struct RelationshipTable;
struct SpriteIdToResIdNode;
namespace Level {
struct LevelData;
struct LightingSequence;
struct WorldData;
}  // namespace Level

namespace GlobalTables {

// The rows of the named table and their count (null and 0 when missing).
template <typename T>
const T* Rows(const ERQuickdata* image, const char* table, int* count);

// "SpriteIdToResIdNode" (sorted by identifier) and "ECntrMdlLkupTable" of the objects database.
const SpriteIdToResIdNode* FindSprite(const ERQuickdata* objects, uint32_t id);
// "LocalizationShaders" of the UI database: the shader identifiers in row order; false (and
// nothing changed) without the table.
bool ReadLocalizationShaders(const ERQuickdata* ui, std::vector<uint32_t>* shaders);
// "RelationshipTable" of the UI database: the first row of the GUID; none for GUID 0.
const RelationshipTable* FindRelationship(const ERQuickdata* ui, uint32_t guid);
// The world database: the first "WorldData" row, the level data of a lot (from 1), the lot's
// lighting sequence (else the default one), the "Default" row of "LevelLightingSequence", and the
// "LotData" row of the n-th logical lot.
const Level::WorldData* FindWorldData(const ERQuickdata* world);
const Level::LevelData* FindLevelData(const ERQuickdata* world, int lot);
const Level::LightingSequence* FindLighting(const ERQuickdata* world, int lot);
const Level::LightingSequence* FindDefaultLighting(const ERQuickdata* world);
const LotData* FindLotData(const ERQuickdata* world, int lot);
// The UI-string key of the item of a "WantCategory" row of the UI database; null when either is
// missing.
const char* FindWantKey(const ERQuickdata* ui, int category, int item);

}  // namespace GlobalTables
