/*
 * Writes the tables for building patterns, sprites, counters, world lighting, lots, time slices,
 * venues, relationships and wants. Fixed-size fields go straight into a row; lists and sprite
 * placements go into blobs, and texts are string pointers. A reference is written as a zero word
 * and a pointer is recorded for that word's offset, so field order, offsets and row sizes depend
 * on one another. Lists start with a count word, and their pointers target offset 4, the first
 * element.
 */
#include "tools/quickdata/GameTablesWriter.h"

#include <cstdio>

#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace GameTables {

namespace {

// Sizes in bytes, each equal to what the matching writer below emits for one row or element.
// Adding or removing a field means changing the size here too, and any pointer offset after it.
constexpr uint32_t kTileRowSize = 20;
constexpr uint32_t kFenceRowSize = 16;
constexpr uint32_t kLightingRowSize = 12;
constexpr uint32_t kLightingEntrySize = 116;
constexpr uint32_t kLevelDataSize = 32;
constexpr uint32_t kWorldRowSize = 28;
constexpr uint32_t kLotRowSize = 60;
constexpr uint32_t kRelationshipRowSize = 8;
constexpr uint32_t kWantCategoryRowSize = 8;
constexpr uint32_t kWantItemSize = 8;

// Wall and floor tables share this layout of five words. The fence rows hold no shader and put the
// icon first, so they are written separately.
void AddTiles(QuickdataImageBuilder& b, const char* table, const std::vector<PatternSpec>& specs) {
  std::vector<QdRow> rows;
  for (const PatternSpec& p : specs) {
    rows.push_back({p.name,
                    ByteWriter().I32(p.price).U32(p.shader).U32(p.nameKey).U32(p.icon).I32(p.type)
                        .take(),
                    {}});
  }
  b.AddTable(table, kTileRowSize, rows);
}

}  // namespace

void AddWallSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& walls) {
  AddTiles(b, "WallSet", walls);
}

void AddFloorSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& floors) {
  AddTiles(b, "FloorSet", floors);
}

void AddFenceSet(QuickdataImageBuilder& b, const std::vector<PatternSpec>& fences) {
  std::vector<QdRow> rows;
  for (const PatternSpec& p : fences)
    rows.push_back({p.name, ByteWriter().U32(p.icon).I32(p.price).U32(p.nameKey).I32(p.type).take(),
                    {}});
  b.AddTable("FenceSet", kFenceRowSize, rows);
}

void AddSpriteTable(QuickdataImageBuilder& b, const std::vector<SpriteSpec>& sprites) {
  b.AddTable(kSpriteTable, kSpriteRowSize,
             SpriteRows(sprites, [&b](std::vector<uint8_t> bytes) {
               return b.AddBlob(std::move(bytes));
             }));
}

// Blob creation is passed in, so the rows can be made without a builder at hand; the number that
// addBlob returns is used as the blob's index in the pointer at offset 8. The placement has no
// count word, so that pointer targets the blob's start.
std::vector<QdRow> SpriteRows(const std::vector<SpriteSpec>& sprites,
                              const std::function<uint32_t(std::vector<uint8_t>)>& addBlob) {
  std::vector<QdRow> rows;
  for (const SpriteSpec& s : sprites) {
    ByteWriter placement;
    for (float f : s.offset) placement.F32(f);
    for (float f : s.halfSize) placement.F32(f);
    const uint32_t blob = addBlob(placement.take());
    // Eight hexadecimal digits: the names sort as the identifiers do.
    char name[16];
    std::snprintf(name, sizeof name, "%08X", s.id);
    rows.push_back({name, ByteWriter().U32(s.id).U32(s.shader).U32(0).take(),
                    {{8, QdTarget::Blob(blob)}}});
  }
  return rows;
}

void AddCounterModels(QuickdataImageBuilder& b, const std::vector<CounterModelSpec>& counters) {
  b.AddTable(kCounterModelTable, kCounterModelRowSize, CounterModelRows(counters));
}

std::vector<QdRow> CounterModelRows(const std::vector<CounterModelSpec>& counters) {
  std::vector<QdRow> rows;
  for (size_t i = 0; i < counters.size(); ++i) {
    const CounterModelSpec& c = counters[i];
    char name[16];
    // The number in the name is the position in the list, padded so that text order matches list
    // order for the first 1000 rows.
    std::snprintf(name, sizeof name, "counter%03u", unsigned(i));
    rows.push_back({name, ByteWriter().U32(c.counterModel).U32(c.sinkModel).U32(c.cutModel).take(),
                    {}});
  }
  return rows;
}

// Each lighting sequence becomes an entry blob and a row; the levels then refer to those rows by
// name, and a single world row points to the level list.
void AddWorld(QuickdataImageBuilder& b, const std::vector<LightingSpec>& sequences,
              const std::vector<LevelSpec>& levels,
              const std::map<std::string, std::vector<LightingEntrySpec>>& fullEntries,
              uint32_t rainModel, uint32_t rainCharacter) {
  std::vector<QdRow> lighting;
  for (const LightingSpec& s : sequences) {
    // The entries: a count word, then each entry with its time first.
    ByteWriter entries;
    std::vector<QdPointer> pointers;
    // Full entries replace the sequence's entryTimes altogether, even when their list is empty.
    // Without them each entry holds its time and 112 zero bytes, so its colour and direction words
    // stay null.
    const auto full = fullEntries.find(s.name);
    if (full == fullEntries.end()) {
      entries.U32(uint32_t(s.entryTimes.size()));
      for (float time : s.entryTimes)
        entries.F32(time).Bytes(std::vector<uint8_t>(kLightingEntrySize - 4, 0));
    } else {
      const std::vector<LightingEntrySpec>& list = full->second;
      entries.U32(uint32_t(list.size()));
      for (size_t i = 0; i < list.size(); ++i) {
        const LightingEntrySpec& e = list[i];
        // Start of the entry within the blob, after the count word: 4, 120, 236 and so on. The sun
        // colour of the second entry, field 60, is therefore at 180.
        const uint32_t at = uint32_t(4 + i * kLightingEntrySize);
        // A colour or direction: a counted array of three floats, pointed at from its field.
        auto vec = [&](const float* v, uint32_t field) {
          // The array is a blob of its own with the count 3 in front. The lambda records the
          // pointer and returns the zero to write in its place, so the field number passed must be
          // the offset at which that zero lands in the entry.
          const uint32_t blob = b.AddBlob(ByteWriter().U32(3).F32(v[0]).F32(v[1]).F32(v[2]).take());
          pointers.push_back({at + field, QdTarget::Blob(blob, 4)});
          return 0u;
        };
        // The field numbers follow from the writes: time at 0, this colour at 4, its intensity at
        // 8 and a zero at 12, which puts roomAmbient at 16. Inserting a value here shifts every
        // later number.
        entries.F32(e.time).U32(vec(e.outdoorAmbient, 4)).F32(e.outdoorAmbientIntensity).F32(0.0f);
        entries.U32(vec(e.roomAmbient, 16)).F32(e.roomAmbientIntensity);
        entries.U32(vec(e.roomLightDir1, 24)).U32(vec(e.roomLightDir2, 28));
        entries.F32(e.roomLightIntensity1).F32(e.roomLightIntensity2);
        entries.U32(vec(e.cloud, 40)).F32(e.cloudIntensity).F32(e.pointLightDimmer);
        entries.F32(e.sunPitch).F32(e.sunYaw).U32(vec(e.sun, 60)).F32(e.sunIntensity);
        entries.F32(e.moonPitch).F32(e.moonYaw).U32(vec(e.moon, 76)).F32(e.moonIntensity);
        entries.U32(vec(e.skyDirect, 84)).F32(e.skyDirectIntensity);
        entries.U32(vec(e.skyAmbient, 92)).F32(e.skyAmbientIntensity);
        entries.F32(e.shadowPitch).F32(e.shadowYaw).F32(e.shadowAlpha).U32(e.flags);
      }
    }
    // A sequence without entries still gets a blob with a count of zero, and its row still points
    // past that count.
    const uint32_t blob = b.AddBlob(entries.take(), pointers);
    lighting.push_back({s.name, ByteWriter().U32(0).I32(s.sunriseEntry).I32(s.sunsetEntry).take(),
                        {{0, QdTarget::Blob(blob, 4)}}});
  }
  b.AddTable("LevelLightingSequence", kLightingRowSize, lighting);

  std::vector<QdRow> world;
  // With no levels the world table is added without a row, and the two rain values are not written
  // anywhere.
  if (!levels.empty()) {
    ByteWriter list;
    std::vector<QdPointer> pointers;
    list.U32(uint32_t(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i) {
      const LevelSpec& l = levels[i];
      // Levels are 32 bytes each after the count word, so the second starts at 36. Its first word
      // is the lighting reference, which stays zero when no sequence is named.
      const uint32_t at = uint32_t(4 + i * kLevelDataSize);
      if (!l.lighting.empty())
        pointers.push_back({at, QdTarget::Row("LevelLightingSequence", l.lighting)});
      list.U32(0).U32(l.weatherFlags).I32(l.earthquakeInterval).F32(l.earthquakeChance);
      list.U32(0).F32(0.0f).F32(0.0f).U32(0);  // no damage scale; no fog change
    }
    const uint32_t blob = b.AddBlob(list.take(), pointers);
    world.push_back({"World",
                     ByteWriter().U32(0).U32(0).I32(0).U32(rainModel).U32(rainCharacter).U32(0).U32(0).take(),
                     {{0, QdTarget::Blob(blob, 4)}}});
  }
  b.AddTable("WorldData", kWorldRowSize, world);
}

void AddLotData(QuickdataImageBuilder& b, const std::vector<LotSpec>& lots) {
  std::vector<QdRow> rows;
  for (const LotSpec& l : lots) {
    ByteWriter w;
    w.U32(l.nameKey).U32(l.descriptionKey).U32(l.iconShader).I32(l.terrainPrice).U32(0);
    w.U32(l.x).U32(l.y).U32(l.xSize).U32(l.ySize);
    w.U32(0).U32(0).U32(0).I32(l.kind).U32(l.elevationX).U32(l.elevationY);
    // The four offsets are those of the zero words written above: subdivision after the price, the
    // other three after the lot's size. All four pointers are recorded even for an empty text.
    rows.push_back({l.name,
                    w.take(),
                    {{16, QdTarget::String(l.subdivision)},
                     {36, QdTarget::String(l.type)},
                     {40, QdTarget::String(l.access)},
                     {44, QdTarget::String(l.editState)}}});
  }
  b.AddTable("LotData", kLotRowSize, rows);
}

std::vector<QdRow> TimeSliceRows(const std::vector<int>& starts) {
  std::vector<QdRow> rows;
  char name[32];
  for (size_t i = 0; i < starts.size(); ++i) {
    std::snprintf(name, sizeof name, "slice%04zu", i);
    // Only the low 16 bits of a start are kept and the upper half of the word is zero, so -1 is
    // stored as 0x0000FFFF.
    rows.push_back({name, ByteWriter().U32(uint32_t(starts[i]) & 0xFFFFu).take(), {}});
  }
  return rows;
}

void AddTimeSlices(QuickdataImageBuilder& b, const std::vector<int>& starts) {
  b.AddTable(kTimeSlicesTable, kTimeSlicesRowSize, TimeSliceRows(starts));
}

std::vector<QdRow> VenuesTuningRows(const std::vector<VenueSpec>& specs) {
  std::vector<QdRow> rows;
  char name[32];
  for (size_t i = 0; i < specs.size(); ++i) {
    const VenueSpec& v = specs[i];
    // The spec lists only some modifiers, but the row holds all 90, with zero for those not given.
    // A pair whose index is outside 0 to 89 is ignored.
    std::vector<int16_t> modifiers(90, 0);
    for (const auto& [index, value] : v.modifiers)
      if (index >= 0 && index < 90) modifiers[size_t(index)] = value;
    ByteWriter w;
    // The populations take four bytes, so modifier k is at 4 + 2k: index 10 is at offset 24, and
    // the row is 184 bytes long.
    w.U8(v.minPopulation).U8(v.maxPopulation).U16(v.insidePopulation);
    for (int16_t m : modifiers) w.U16(uint16_t(m));
    std::snprintf(name, sizeof name, "venue%04zu", i);
    rows.push_back({name, w.take(), {}});
  }
  return rows;
}

void AddVenuesTuning(QuickdataImageBuilder& b, const std::vector<VenueSpec>& rows) {
  b.AddTable(kVenuesTuningTable, kVenuesTuningRowSize, VenuesTuningRows(rows));
}

void AddRelationshipTable(QuickdataImageBuilder& b, const std::vector<RelationshipSpec>& specs) {
  std::vector<QdRow> rows;
  for (const RelationshipSpec& r : specs)
    rows.push_back({r.name, ByteWriter().U32(r.guid).U32(r.shader).take(), {}});
  b.AddTable("RelationshipTable", kRelationshipRowSize, rows);
}

// Unlike a lighting sequence, a category without items gets no blob, and its list word stays null.
void AddWantCategories(QuickdataImageBuilder& b, const std::vector<WantCategorySpec>& categories) {
  std::vector<QdRow> rows;
  for (const WantCategorySpec& c : categories) {
    std::vector<QdPointer> keys;
    ByteWriter items;
    items.U32(uint32_t(c.items.size()));
    for (size_t i = 0; i < c.items.size(); ++i) {
      items.U16(c.items[i].id).U16(0).U32(0);
      // The first 4 skips the count word and the last 4 skips the item's id and padding: the key
      // of the second item is at 4 + 8 + 4 = 16.
      keys.push_back({uint32_t(4 + i * kWantItemSize + 4), QdTarget::String(c.items[i].key)});
    }
    std::vector<QdPointer> pointers;
    if (!c.items.empty()) {
      const uint32_t blob = b.AddBlob(items.take(), keys);
      pointers.push_back({4, QdTarget::Blob(blob, 4)});
    }
    rows.push_back({c.name, ByteWriter().I32(c.category).U32(0).take(), pointers});
  }
  b.AddTable("WantCategory", kWantCategoryRowSize, rows);
}

}  // namespace GameTables
