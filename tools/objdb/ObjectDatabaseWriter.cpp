/*
 * Collects object definitions, trees, strings and tables per namespace and lays them out as a
 * big-endian image whose pointer words are offsets listed in a relocation table. The Add and Set
 * methods store data and fix record sizes; BuildImage then relies on those sizes when it places
 * everything. Tree sets become files of their own, tied to the image by an id hashed from their
 * name. Service persons, rumbles and further tables do not enter the image: they go into two
 * separate quick-data databases.
 */
#include "tools/objdb/ObjectDatabaseWriter.h"

#include <algorithm>
#include <cstring>

#include "engine/resource/EResourceManager.h"
#include "tools/dataresources/BinaryWriter.h"
#include "tools/dataresources/TreeSetWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

// The image under construction: bytes that grow as records are placed, and the pointer words.
class ObjDbImage {
 public:
  // Room for `size` zero bytes at the given alignment; their offset.
  uint32_t Alloc(size_t size, uint32_t align = 4) {
    while (m_bytes.size() % align != 0) m_bytes.push_back(0);
    // Taken after the padding, so the offset is aligned. Callers keep offsets and not addresses,
    // because a later Alloc may move the vector's storage.
    const uint32_t at = static_cast<uint32_t>(m_bytes.size());
    m_bytes.resize(m_bytes.size() + size, 0);
    return at;
  }
  void U8(uint32_t at, uint8_t v) { m_bytes[at] = v; }
  // The setters overwrite bytes that Alloc has already reserved, high byte first, and do not check
  // the range.
  void U16(uint32_t at, uint16_t v) {
    m_bytes[at] = static_cast<uint8_t>(v >> 8);
    m_bytes[at + 1] = static_cast<uint8_t>(v);
  }
  void U32(uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  void F32(uint32_t at, float f) {
    // Copies the bit pattern without converting the value: 1.0f is written as 3F 80 00 00.
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    U32(at, bits);
  }
  void Bytes(uint32_t at, const std::vector<uint8_t>& b) {
    std::copy(b.begin(), b.end(), m_bytes.begin() + at);
  }
  // A pointer word aimed at `target` (0 leaves a null word, which is not relocated).
  void Pointer(uint32_t at, uint32_t target) {
    // Offset 0 lies in the header, which is allocated first, so no record can start there and 0 is
    // free to mean null. The list keeps the place of the word, not its target.
    U32(at, target);
    if (target != 0) m_pointers.push_back(at);
  }
  // A zero-terminated text; its offset.
  uint32_t String(const std::string& text) {
    // The extra byte is already zero from Alloc and ends the text, so "abc" takes 4 bytes. Texts
    // are not aligned; the next aligned Alloc adds the padding.
    const uint32_t at = Alloc(text.size() + 1, 1);
    std::copy(text.begin(), text.end(), m_bytes.begin() + at);
    return at;
  }
  // A counted array of `count` elements of `size` bytes: the count word, then the elements. The
  // offset of the first element, or 0 (a null vector) for no elements.
  uint32_t Vector(size_t count, uint32_t size) {
    if (count == 0) return 0;
    // The count must sit directly before the first element. The word is aligned to 4 and 4 bytes
    // long, so the second Alloc needs no padding: with the image at 98 bytes, the count goes to
    // 100 and the elements start at 104.
    const uint32_t countWord = Alloc(4, 4);
    U32(countWord, static_cast<uint32_t>(count));
    return Alloc(count * size, 1);
  }

  std::vector<uint8_t>& bytes() { return m_bytes; }
  const std::vector<uint32_t>& pointers() const { return m_pointers; }

 private:
  std::vector<uint8_t> m_bytes;
  std::vector<uint32_t> m_pointers;
};

}  // namespace

// A 12-byte head with the node count, followed by the nodes in list order. The count is stored in
// 16 bits, so a tree must stay below 65536 nodes.
std::vector<uint8_t> ObjDbTree::Bytes() const {
  ByteWriter out;
  out.U16(static_cast<uint16_t>(structVersion)).U16(static_cast<uint16_t>(nodes.size()));
  out.U8(type).U8(params).U8(locals).U8(0).U32(version);
  for (const ObjDbNode& n : nodes) {
    out.U16(n.code).U8(n.trueTarget).U8(n.falseTarget);
    for (uint8_t b : n.operands) out.U8(b);
  }
  return out.take();
}

// Makes the record exactly 196 bytes, cutting or zero-filling it, because BuildImage places
// records at that stride. The guid at 28 and the id at 188 replace whatever the caller put there;
// id 300 is stored as 01 2C. The word at 192 is overwritten later if the id has a data set. Adding
// the same id again replaces the record.
ObjDbNamespace& ObjDbNamespace::AddObject(int16_t definitionID, int32_t guid,
                                          std::vector<uint8_t> record) {
  record.resize(196, 0);
  ByteWriter g;
  g.I32(guid);
  std::copy(g.bytes().begin(), g.bytes().end(), record.begin() + 28);
  record[188] = static_cast<uint8_t>(static_cast<uint16_t>(definitionID) >> 8);
  record[189] = static_cast<uint8_t>(definitionID);
  m_objects[definitionID] = std::move(record);
  return *this;
}

// Keeps a longer record whole and fills a shorter one up to 32 bytes. If the id also has animation
// definitions, BuildImage replaces the first word with a pointer to them.
ObjDbNamespace& ObjDbNamespace::SetDataSet(int16_t definitionID, std::vector<uint8_t> record) {
  record.resize(std::max<size_t>(record.size(), 32), 0);
  m_dataSets[definitionID] = std::move(record);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::SetAnimDefs(int16_t definitionID, std::vector<AnimDef> defs) {
  // The pointer to the list lives in the data set's first word, so a blank data set is made when
  // there is none. A later SetDataSet replaces that record and keeps the definitions.
  if (m_dataSets.find(definitionID) == m_dataSets.end()) m_dataSets[definitionID].assign(32, 0);
  m_animDefs[definitionID] = std::move(defs);
  return *this;
}

// Builds a zeroed definition record from pairs of byte offset and value. A pair that would not fit
// whole is skipped: offset 194 is the last one accepted, since 195 + 2 exceeds 196. AddObject
// later overwrites bytes 28 to 31 and 188 to 189.
std::vector<uint8_t> ObjDbDefinitionRecord(std::initializer_list<std::pair<int, int16_t>> words) {
  std::vector<uint8_t> record(196, 0);
  for (const auto& [offset, value] : words) {
    if (offset < 0 || offset + 2 > 196) continue;
    record[offset] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    record[offset + 1] = static_cast<uint8_t>(value);
  }
  return record;
}

// The layout of a slot inside the image. The zero after the kind fills its word, so the fields
// that follow start on 4-byte boundaries. ObjDbSlotListBody writes the same fields in another
// order, so a new field has to be added to both.
std::vector<uint8_t> ObjDbSlot::Bytes() const {
  ByteWriter out;
  out.U16(static_cast<uint16_t>(kind)).U16(0).F32(x).F32(y).F32(altitude);
  out.I32(maxSize).I32(objectFlags).I32(stdHeight);
  for (int32_t m : multipliers) out.I32(m);
  out.I32(routingFlags).I32(snapTarget).I32(minDist).I32(maxDist).I32(optimalDist);
  out.F32(gradient).I32(facing).I32(resolution).I32(last);
  return out.take();
}

// The packed form of a slot list: little-endian, with a leading count and no padding after the
// 16-bit kind. Two slots start with 02 00 00 00. Here the multipliers follow the altitude
// directly, while maxSize and objectFlags come after the distances.
std::vector<uint8_t> ObjDbSlotListBody(const std::vector<ObjDbSlot>& slots) {
  std::vector<uint8_t> out;
  auto u16 = [&](uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto f32 = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    u32(bits);
  };
  u32(static_cast<uint32_t>(slots.size()));
  for (const ObjDbSlot& s : slots) {
    u16(static_cast<uint16_t>(s.kind));
    f32(s.x);
    f32(s.y);
    f32(s.altitude);
    for (int32_t m : s.multipliers) u32(static_cast<uint32_t>(m));
    for (int32_t v : {s.routingFlags, s.snapTarget, s.minDist, s.maxDist, s.optimalDist, s.maxSize,
                      s.objectFlags})
      u32(static_cast<uint32_t>(v));
    f32(s.gradient);
    for (int32_t v : {s.stdHeight, s.facing, s.resolution, s.last}) u32(static_cast<uint32_t>(v));
  }
  return out;
}

ObjDbNamespace& ObjDbNamespace::AddAnimTable(int16_t id, std::vector<uint32_t> animRefs) {
  m_animTables[id] = std::move(animRefs);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddPropTable(int16_t id, std::vector<PropRef> refs) {
  m_propTables[id] = std::move(refs);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddStrings(int16_t id, std::vector<std::string> strings) {
  m_strings[id] = std::move(strings);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddLocStrings(int16_t id, std::vector<uint32_t> refs) {
  m_locStrings[id] = std::move(refs);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddSound(int32_t id, uint32_t soundID) {
  m_sounds[id] = soundID;
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddCatalog(int32_t id, uint32_t name, uint32_t description,
                                           uint32_t shortName) {
  m_catalog[id] = {name, description, shortName};
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddConstants(int32_t id, std::vector<int16_t> values) {
  m_constants[id] = std::move(values);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddTreeTable(int16_t id, int16_t prefixCheckTree,
                                             std::vector<ObjDbTreeTableEntry> entries) {
  // BuildImage writes the entries in this order, so they are sorted by index here, whatever order
  // the caller used. std::sort is not stable, so entries that share an index have no fixed order
  // between them.
  std::sort(
      entries.begin(), entries.end(),
      [](const ObjDbTreeTableEntry& a, const ObjDbTreeTableEntry& b) { return a.index < b.index; });
  m_treeTables[id] = {prefixCheckTree, std::move(entries)};
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddSlotList(int32_t id, std::vector<std::vector<uint8_t>> slots) {
  // Every slot becomes 76 bytes, the stride BuildImage uses. A longer one would otherwise run into
  // its neighbour there, and a shorter one is filled with zeros.
  for (auto& s : slots) s.resize(76, 0);
  m_slotLists[id] = std::move(slots);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddFunctions(int32_t id, std::vector<int16_t> actionTrees,
                                             std::vector<int16_t> checkTrees) {
  // BuildImage reads exactly 36 ids from each list without checking the length. Missing ids become
  // 0 and those past the 36th are dropped.
  actionTrees.resize(36, 0);
  checkTrees.resize(36, 0);
  m_functions[id] = {std::move(actionTrees), std::move(checkTrees)};
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddFloatConstants(
    int32_t id, std::vector<std::pair<std::string, float>> items) {
  m_floatConstants[id] = std::move(items);
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddTree(uint16_t id, const std::string& name,
                                        const ObjDbTree& tree) {
  // Chunks are appended, not keyed by id, so adding an id twice passes both chunks to the tree set
  // writer, in the order they were added.
  m_treeSetChunks.push_back({"BHAV", id, name, tree.Bytes()});
  m_hasTrees = true;
  return *this;
}

ObjDbNamespace& ObjDbNamespace::AddTreeSetChunk(const std::string& type, uint16_t id,
                                                const std::string& name,
                                                std::vector<uint8_t> data) {
  m_treeSetChunks.push_back({type, id, name, std::move(data)});
  m_hasTrees = true;
  return *this;
}

std::string ObjDbNamespace::TreeSetName() const { return m_hasTrees ? m_name + "_trees" : ""; }

// Hashes the same name that TreeSetFile writes, so the id in the image and the file agree. A
// namespace "lamp" with trees gives the hash of "lamp_trees"; one without trees gives 0.
uint32_t ObjDbNamespace::TreeSetID() const {
  return m_hasTrees ? EResourceManager::CalcId(TreeSetName().c_str()) : 0;
}

std::vector<uint8_t> ObjDbNamespace::TreeSetFile() const {
  if (!m_hasTrees) return {};
  TreeSetWriter w;
  for (const Chunk& c : m_treeSetChunks) w.AddChunk(c.type, c.id, c.name, c.data);
  return w.Write(TreeSetName());
}

// Finds a namespace by its exact name or appends a new one, so repeated calls add to the same
// namespace. BuildImage keys its layout by name and counts on names being unique.
ObjDbNamespace& ObjectDatabaseWriter::Namespace(const std::string& name) {
  for (ObjDbNamespace& ns : m_namespaces) {
    if (ns.Name() == name) return ns;
  }
  return m_namespaces.emplace_back(name);
}

// Places the header, one block with the entries of all namespaces, each namespace's records, and
// last the relocation table. Every table is reserved whole before its rows are filled, so the
// lists, texts and data sets allocated during the filling land behind it and do not break its
// stride.
std::vector<uint8_t> ObjectDatabaseWriter::BuildImage(Layout* layout) const {
  ObjDbImage img;
  img.Alloc(kHeaderSize);
  const uint32_t count = static_cast<uint32_t>(m_namespaces.size());
  img.U32(12, count);
  const uint32_t entries = img.Alloc(kEntrySize * count);
  auto entryOf = [&](size_t i) { return entries + static_cast<uint32_t>(i) * kEntrySize; };
  Layout local;
  // The offsets are always recorded, into a local when the caller wants none, which saves a test
  // at each place. Clearing it first removes entries from an earlier build.
  Layout& out = layout != nullptr ? *layout : local;
  out = Layout{};

  for (size_t i = 0; i < m_namespaces.size(); ++i) {
    const ObjDbNamespace& ns = m_namespaces[i];
    const uint32_t e = entryOf(i);
    out.entries[ns.Name()] = e;

    // 0x00: definitions.
    const uint32_t definitions = img.Vector(ns.m_objects.size(), 196);
    img.Pointer(e + 0x00, definitions);
    out.definitions[ns.Name()] = definitions;
    // From here on v is the offset of the current row in each table. For an empty table it is 0,
    // but the loop then has no turns, so nothing is written into the header.
    uint32_t v = definitions;
    for (const auto& [id, record] : ns.m_objects) {
      img.Bytes(v, record);
      // Data sets are reached through the objects, so one whose id has no object is not written.
      auto set = ns.m_dataSets.find(id);
      if (set != ns.m_dataSets.end()) {
        const uint32_t at = img.Alloc(set->second.size(), 4);
        img.Bytes(at, set->second);
        img.Pointer(v + 192, at);
        auto anims = ns.m_animDefs.find(id);
        if (anims != ns.m_animDefs.end() && !anims->second.empty()) {
          const uint32_t list = img.Vector(anims->second.size(), 32);
          for (size_t a = 0; a < anims->second.size(); ++a)
            for (int w = 0; w < 8; ++w) img.U32(list + 32 * uint32_t(a) + 4 * uint32_t(w), anims->second[a][w]);
          // Must come after the data set's bytes are copied, because it overwrites their first
          // word.
          img.Pointer(at, list);
        }
      }
      v += 196;
    }

    // 0x04: animation tables.
    v = img.Vector(ns.m_animTables.size(), 8);
    img.Pointer(e + 0x04, v);
    for (const auto& [id, refs] : ns.m_animTables) {
      const uint32_t list = img.Vector(refs.size(), 4);
      // These references are plain numbers, written with U32 so that they stay out of the
      // relocation table. Pointer would have them shifted as if they were offsets.
      for (size_t r = 0; r < refs.size(); ++r) img.U32(list + 4 * uint32_t(r), refs[r]);
      img.Pointer(v, list);
      img.U16(v + 4, static_cast<uint16_t>(id));
      v += 8;
    }

    // 0x08: property-reference tables.
    v = img.Vector(ns.m_propTables.size(), 8);
    img.Pointer(e + 0x08, v);
    for (const auto& [id, refs] : ns.m_propTables) {
      const uint32_t list = img.Vector(refs.size(), 12);
      for (size_t r = 0; r < refs.size(); ++r) {
        const uint32_t at = list + 12 * uint32_t(r);
        img.U32(at, refs[r].id);
        img.U32(at + 4, refs[r].adultId);
        img.U32(at + 8, refs[r].flag);
      }
      img.Pointer(v, list);
      img.U16(v + 4, static_cast<uint16_t>(id));
      v += 8;
    }

    // 0x0C: the tree set.
    img.U32(e + 0x0C, ns.TreeSetID());

    // 0x10: 8-bit string sets.
    v = img.Vector(ns.m_strings.size(), 12);
    img.Pointer(e + 0x10, v);
    for (const auto& [id, strings] : ns.m_strings) {
      // The array of pointer words is reserved first, and the texts then follow it one by one. The
      // row holds the pointer at 0 and the id at 8; the word at 4 stays zero.
      const uint32_t list = img.Vector(strings.size(), 4);
      for (size_t s = 0; s < strings.size(); ++s)
        img.Pointer(list + 4 * uint32_t(s), img.String(strings[s]));
      img.Pointer(v, list);
      img.U16(v + 8, static_cast<uint16_t>(id));
      v += 12;
    }

    // 0x14: 16-bit string sets.
    v = img.Vector(ns.m_locStrings.size(), 12);
    img.Pointer(e + 0x14, v);
    for (const auto& [id, refs] : ns.m_locStrings) {
      const uint32_t list = img.Vector(refs.size(), 4);
      for (size_t r = 0; r < refs.size(); ++r) img.U32(list + 4 * uint32_t(r), refs[r]);
      img.Pointer(v, list);
      img.U16(v + 8, static_cast<uint16_t>(id));
      v += 12;
    }

    // 0x18: sound information.
    v = img.Vector(ns.m_sounds.size(), 8);
    img.Pointer(e + 0x18, v);
    for (const auto& [id, sound] : ns.m_sounds) {
      img.U32(v, static_cast<uint32_t>(id));
      img.U32(v + 4, sound);
      v += 8;
    }

    // 0x1C: catalogue texts.
    v = img.Vector(ns.m_catalog.size(), 16);
    img.Pointer(e + 0x1C, v);
    for (const auto& [id, texts] : ns.m_catalog) {
      img.U32(v, static_cast<uint32_t>(id));
      for (int t = 0; t < 3; ++t) img.U32(v + 4 + 4 * t, texts[t]);
      v += 16;
    }

    // 0x20: behaviour constants.
    v = img.Vector(ns.m_constants.size(), 16);
    img.Pointer(e + 0x20, v);
    for (const auto& [id, values] : ns.m_constants) {
      // Each constant takes 8 bytes, with the 16-bit value in the first two and zeros in the rest.
      // The row has the id first and the pointer at 4, the reverse of the tables above that carry
      // a list.
      const uint32_t list = img.Vector(values.size(), 8);
      for (size_t c = 0; c < values.size(); ++c)
        img.U16(list + 8 * uint32_t(c), static_cast<uint16_t>(values[c]));
      img.U32(v, static_cast<uint32_t>(id));
      img.Pointer(v + 4, list);
      v += 16;
    }

    // 0x24: tree tables.
    v = img.Vector(ns.m_treeTables.size(), 12);
    img.Pointer(e + 0x24, v);
    for (const auto& [id, table] : ns.m_treeTables) {
      const auto& list = table.second;
      const uint32_t first = img.Vector(list.size(), 36);
      for (size_t k = 0; k < list.size(); ++k) {
        const ObjDbTreeTableEntry& t = list[k];
        const uint32_t at = first + 36 * uint32_t(k);
        img.U16(at, static_cast<uint16_t>(t.checkTree));
        img.U16(at + 2, static_cast<uint16_t>(t.actionTree));
        // Each entry's ads form a counted array of their own, placed behind the whole entry array.
        // An entry without ads gets a null word at 4.
        const uint32_t ads = img.Vector(t.ads.size(), 12);
        for (size_t a = 0; a < t.ads.size(); ++a) {
          const uint32_t ad = ads + 12 * uint32_t(a);
          img.U16(ad, static_cast<uint16_t>(t.ads[a].personality));
          img.U16(ad + 2, static_cast<uint16_t>(t.ads[a].minimum));
          img.U16(ad + 4, static_cast<uint16_t>(t.ads[a].range));
          img.U32(ad + 8, static_cast<uint32_t>(t.ads[a].id));
        }
        img.Pointer(at + 4, ads);
        img.F32(at + 8, t.customAttenuation);
        img.U32(at + 12, t.attenuation);
        img.U32(at + 16, t.flags);
        img.U16(at + 20, static_cast<uint16_t>(t.index));
        img.U16(at + 22, static_cast<uint16_t>(t.autonomyThreshold));
        img.U16(at + 24, static_cast<uint16_t>(t.joinIndex));
        img.U16(at + 26, static_cast<uint16_t>(t.orderIndex));
        img.U32(at + 28, t.name);
        img.U32(at + 32, t.activation);
      }
      img.Pointer(v, first);
      // The id goes to offset 6 and not 4 as in the animation tables; bytes 4 and 5 stay zero. The
      // prefix check tree follows at 8.
      img.U16(v + 6, static_cast<uint16_t>(id));
      img.U16(v + 8, static_cast<uint16_t>(table.first));
      v += 12;
    }

    // 0x28: slot lists.
    v = img.Vector(ns.m_slotLists.size(), 8);
    img.Pointer(e + 0x28, v);
    for (const auto& [id, slots] : ns.m_slotLists) {
      const uint32_t list = img.Vector(slots.size(), 76);
      for (size_t s = 0; s < slots.size(); ++s) img.Bytes(list + 76 * uint32_t(s), slots[s]);
      img.Pointer(v, list);
      img.U32(v + 4, static_cast<uint32_t>(id));
      v += 8;
    }

    // 0x2C: function data.
    v = img.Vector(ns.m_functions.size(), 148);
    img.Pointer(e + 0x2C, v);
    for (const auto& [id, trees] : ns.m_functions) {
      img.U32(v, static_cast<uint32_t>(id));
      // A row is 4 + 36 * 2 + 36 * 2 = 148 bytes: the id, the action trees from 4 and the check
      // trees from 76.
      for (int t = 0; t < 36; ++t) {
        img.U16(v + 4 + 2 * t, static_cast<uint16_t>(trees.first[t]));
        img.U16(v + 76 + 2 * t, static_cast<uint16_t>(trees.second[t]));
      }
      v += 148;
    }

    // 0x30: named float constants.
    v = img.Vector(ns.m_floatConstants.size(), 8);
    img.Pointer(e + 0x30, v);
    for (const auto& [id, items] : ns.m_floatConstants) {
      const uint32_t list = img.Vector(items.size(), 8);
      for (size_t k = 0; k < items.size(); ++k) {
        // The value comes first and the pointer to its name second. The name is placed behind the
        // array, which is already reserved in full.
        img.F32(list + 8 * uint32_t(k), items[k].second);
        img.Pointer(list + 8 * uint32_t(k) + 4, img.String(items[k].first));
      }
      img.Pointer(v, list);
      img.U32(v + 4, static_cast<uint32_t>(id));
      v += 8;
    }

    // 0x38 and 0x48: the service-person row and the name.
    if (!ns.m_servicePersonRow.empty()) img.Pointer(e + 0x38, img.String(ns.m_servicePersonRow));
    const uint32_t name = img.String(ns.Name());
    img.Pointer(e + 0x48, name);
    out.names[ns.Name()] = name;
  }

  // 0x34: the semi-global entries, once every entry has its place.
  for (size_t i = 0; i < m_namespaces.size(); ++i) {
    // The name may belong to a namespace added before or after this one, so the whole list is
    // searched. If none matches, the word stays null. The pointer aims at the other namespace's
    // entry, not at its name.
    const std::string& semi = m_namespaces[i].m_semiGlobal;
    if (semi.empty()) continue;
    for (size_t k = 0; k < m_namespaces.size(); ++k) {
      if (m_namespaces[k].Name() == semi) img.Pointer(entryOf(i) + 0x34, entryOf(k));
    }
  }

  // Must follow the last Pointer call, since the list is complete only then. It holds a count and
  // one offset per pointer word, so three pointers take 4 + 4 * 3 = 16 bytes.
  const uint32_t table = img.Alloc(4 + 4 * img.pointers().size());
  const std::vector<uint32_t> words = img.pointers();
  img.U32(table, static_cast<uint32_t>(words.size()));
  for (size_t w = 0; w < words.size(); ++w) img.U32(table + 4 + 4 * uint32_t(w), words[w]);
  // Written with U32, so the header's own offset to the table is not among the relocated words.
  img.U32(4, table);
  out.pointerWords = words;
  out.relocationTable = table;
  // Moves the bytes out of the builder, which must not be used after this.
  return std::move(img.bytes());
}

std::vector<uint8_t> ObjectDatabaseWriter::Build(const std::string& resourceName) const {
  return WriteBinaryResource(resourceName, BuildImage());
}

// The result is empty both for an unknown name and for a namespace without trees.
std::vector<uint8_t> ObjectDatabaseWriter::TreeSetFile(const std::string& name) const {
  for (const ObjDbNamespace& ns : m_namespaces) {
    if (ns.Name() == name) return ns.TreeSetFile();
  }
  return {};
}

ObjectDatabaseWriter& ObjectDatabaseWriter::AddServicePerson(const std::string& row,
                                                             uint32_t nameKey, uint32_t shaderID,
                                                             uint32_t modelID) {
  m_servicePersons[row] = {nameKey, shaderID, modelID};
  return *this;
}

ObjectDatabaseWriter& ObjectDatabaseWriter::AddRumble(const std::string& row, uint16_t strength,
                                                      float duration) {
  m_rumbles[row] = {strength, duration};
  return *this;
}

// For rows of plain bytes. Rows that carry more than bytes go through AddObjectsTableRows, which
// keeps its tables in a separate map; in each map a repeated table name replaces the earlier
// table.
ObjectDatabaseWriter& ObjectDatabaseWriter::AddObjectsTable(
    const std::string& table, uint32_t rowSize, std::map<std::string, std::vector<uint8_t>> rows) {
  m_tables[table] = {rowSize, std::move(rows)};
  return *this;
}

ObjectDatabaseWriter& ObjectDatabaseWriter::AddObjectsTableRows(const std::string& table,
                                                               uint32_t rowSize,
                                                               std::vector<QdRow> rows) {
  m_pointerTables[table] = {rowSize, std::move(rows)};
  return *this;
}

// The result is the blob's position, counted from 0. BuildObjectsDatabase hands the blobs over in
// this same order, so they must not be reordered or removed.
uint32_t ObjectDatabaseWriter::AddObjectsBlob(std::vector<uint8_t> bytes) {
  m_blobs.push_back(std::move(bytes));
  return static_cast<uint32_t>(m_blobs.size() - 1);
}

std::vector<uint8_t> ObjectDatabaseWriter::BuildObjectsDatabase() const {
  QuickdataImageBuilder b;
  b.SetName(kObjectsDatabase);
  for (const std::vector<uint8_t>& blob : m_blobs) b.AddBlob(blob);
  for (const auto& [table, contents] : m_tables) {
    std::vector<QdRow> rows;
    for (const auto& [name, bytes] : contents.second) rows.push_back({name, bytes, {}});
    b.AddTable(table, contents.first, std::move(rows));
  }
  for (const auto& [table, contents] : m_pointerTables)
    b.AddTable(table, contents.first, contents.second);
  // The rumble table is left out when there are no rumbles. A row is 8 bytes: the strength, two
  // zero bytes that bring the duration to offset 4, and the duration.
  if (!m_rumbles.empty()) {
    std::vector<QdRow> rows;
    for (const auto& [name, fields] : m_rumbles)
      rows.push_back({name, ByteWriter().U16(fields.first).U16(0).F32(fields.second).take(), {}});
    b.AddTable(kRumbleTable, kRumbleRowSize, std::move(rows));
  }
  return b.Build();
}

std::vector<uint8_t> ObjectDatabaseWriter::BuildCreationDatabase() const {
  QuickdataImageBuilder b;
  b.SetName(kCreationDatabase);
  std::vector<QdRow> rows;
  for (const auto& [name, fields] : m_servicePersons)
    rows.push_back({name, ByteWriter().U32(fields[0]).U32(fields[1]).U32(fields[2]).take(), {}});
  // Unlike the rumble table, this one is added even without rows, so the table is present in every
  // creation database. Its rows are three words: name key, shader id and model id.
  b.AddTable(kServicePersonTable, kServicePersonRowSize, std::move(rows));
  return b.Build();
}
