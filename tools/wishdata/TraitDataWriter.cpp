/*
 * Builds the rows of the trait table and hands them to either an object-database writer or a
 * quick-data image builder. Each row is a fixed block of bytes with zeros where pointers belong,
 * plus a list of pointers giving an offset and a target. Conflict lists are placed as blobs while
 * the rows are built, through a callback, so the blob numbers come from the same writer that then
 * takes the table.
 */
#include "tools/wishdata/TraitDataWriter.h"

#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// The counted list as it lies in the image: its count, then the kinds.
std::vector<uint8_t> ConflictBlob(const std::vector<uint32_t>& kinds) {
  ByteWriter w;
  w.U32(uint32_t(kinds.size()));
  for (uint32_t kind : kinds) w.U32(kind);
  return w.take();
}

// The name has 14 characters plus the terminator, which fits the 16-byte buffer.
std::string RowName(const TraitSpec& trait) {
  char name[16];
  std::snprintf(name, sizeof name, "trait_%08x", unsigned(trait.kind));
  return name;
}

// The row with its pointers; `addBlob` places a conflict list and answers its blob number.
template <typename AddBlob>
QdRow TraitRow(const TraitSpec& trait, AddBlob addBlob) {
  QdRow row{RowName(trait), TraitRowBytes(trait), {}};
  // The list's pointer aims past the count, at the first kind.
  if (!trait.conflicts.empty())
    row.pointers.push_back({16, QdTarget::Blob(addBlob(ConflictBlob(trait.conflicts)), 4)});
  // The eight name slots fill offsets 20 to 51; a ninth would land on activeTopic at 52, hence the
  // limit.
  for (size_t i = 0; i < trait.idleAnimations.size() && i < 8; ++i)
    row.pointers.push_back({uint32_t(20 + 4 * i), QdTarget::String(trait.idleAnimations[i])});
  return row;
}

}  // namespace

// The fields must add up to kTraitDataRowSize. The zeroed words at 16 and from 20 to 51 are the
// places TraitRow points into, so a change of layout here must be matched there.
std::vector<uint8_t> TraitRowBytes(const TraitSpec& trait) {
  ByteWriter w;
  w.U32(trait.kind).U32(trait.name).U32(trait.description);
  w.U8(trait.ageGroupVisible).Bytes(std::vector<uint8_t>(3, 0));
  w.U32(0);                                      // conflicts: placed by the writer
  w.Bytes(std::vector<uint8_t>(32, 0));          // idle names: placed by the writer
  w.I32(trait.activeTopic);                      // 52
  w.Bytes(std::vector<uint8_t>(13, 0));          // 56
  w.U8(trait.learnedRandomly).U16(0);            // 69
  w.U32(trait.intimacyLevel);                    // 72
  w.Bytes(std::vector<uint8_t>(8, 0));           // 76
  w.U32(trait.thumbnailIcon).U32(trait.thumbnailIconSmall);  // 84, 88
  w.Bytes(std::vector<uint8_t>(8, 0));           // 92
  w.U16(trait.increasedEffectiveness).U16(trait.decreasedEffectiveness);  // 100, 102
  w.Bytes(std::vector<uint8_t>(16, 0));          // 104
  return w.take();
}

void AddTraitTable(ObjectDatabaseWriter& db, const std::vector<TraitSpec>& traits) {
  std::vector<QdRow> rows;
  for (const TraitSpec& trait : traits)
    rows.push_back(TraitRow(trait, [&db](std::vector<uint8_t> blob) {
      return db.AddObjectsBlob(std::move(blob));
    }));
  db.AddObjectsTableRows("TraitData", kTraitDataRowSize, std::move(rows));
}

std::vector<uint8_t> TraitDataImage(const std::vector<TraitSpec>& traits) {
  QuickdataImageBuilder b;
  b.SetName("objects");
  std::vector<QdRow> rows;
  // The callback places blobs in this builder, so the rows can't be reused with another one.
  for (const TraitSpec& trait : traits)
    rows.push_back(TraitRow(trait, [&b](std::vector<uint8_t> blob) {
      return b.AddBlob(std::move(blob));
    }));
  b.AddTable("TraitData", kTraitDataRowSize, std::move(rows));
  return b.Build();
}

std::vector<TraitSpec> SampleTraits() {
  // Pairs of traits that cannot be held together.
  const std::pair<uint32_t, uint32_t> conflicts[] = {
      {0x11000001, 0x11000002}, {0x11000005, 0x11000006}, {0x11000008, 0x1100000E},
      {0x11000011, 0x11000012}, {0x11000020, 0x11000021},
  };
  std::vector<TraitSpec> traits;
  for (uint32_t n = 0; n < 53; ++n) {
    TraitSpec t;
    t.kind = 0x11000000 + n;
    t.name = 0x7A000000 + n;
    t.description = 0x7B000000 + n;
    t.thumbnailIcon = 0x7C000000 + n;
    t.thumbnailIconSmall = 0x7D000000 + n;
    t.idleAnimations = {"a_trait_idle_" + std::to_string(n)};
    // One bit per trait, starting over after 16: trait 17 sets bit 1, which is the value 2.
    t.increasedEffectiveness = uint16_t(1u << (n % 16));
    // Testing both ends makes the conflict mutual: 0x11000001 lists 0x11000002 and the other way
    // round.
    for (const auto& [a, b] : conflicts) {
      if (t.kind == a) t.conflicts.push_back(b);
      if (t.kind == b) t.conflicts.push_back(a);
    }
    traits.push_back(std::move(t));
  }
  return traits;
}
