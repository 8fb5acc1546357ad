// Writer of the object catalogue's build file ("allobjects.odf") and of the behaviour-tree sets of
// its namespaces, for tests and the sample data set.
//
// The build file is a binary resource holding an embedded image (big-endian, built for address 0):
// a 16-byte header whose word 1 is the offset of the relocation table and whose word 3 is the
// entry count, the 76-byte resource-file entries from offset 16, then every record, vector and
// string the entries reach, and last the relocation table (a count, then the offsets of every
// pointer word). A vector is a pointer to its first element with the element count in the word
// before it; an empty vector is a null pointer. Every searched vector is written sorted by its key.
//
// Namespaces, and everything in them, are added by name:
//
//   ObjectDatabaseWriter db;
//   db.Namespace("global").AddTree(256, "Idle", idleTree);
//   db.Namespace("chair").AddObject(1, 0x1234).AddConstants(4096, {3, 5}).SemiGlobal("seating");
//   std::vector<uint8_t> odf = db.Build();                       // the binary resource file
//   std::vector<uint8_t> trees = db.TreeSetFile("global");       // its tree-set resource file
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/quickdata/QuickdataImageBuilder.h"

// One behaviour-tree node: code, true and false targets, 16 operand bytes.
struct ObjDbNode {
  uint16_t code = 0;
  uint8_t trueTarget = 0;
  uint8_t falseTarget = 0;
  std::array<uint8_t, 16> operands{};
};

// One behaviour tree, as a tree set and a 'BHAV' resource store it.
struct ObjDbTree {
  int16_t structVersion = static_cast<int16_t>(0x8002);
  uint8_t type = 0;
  uint8_t params = 0;
  uint8_t locals = 0;
  uint32_t version = 1;
  std::vector<ObjDbNode> nodes;

  // The 12-byte header and the 20-byte nodes.
  std::vector<uint8_t> Bytes() const;
};

// One interaction of a tree table.
struct ObjDbTreeTableEntry {
  struct Ad {
    int16_t personality = 0;
    int16_t minimum = 0;
    int16_t range = 0;
    int32_t id = 0;
  };
  int16_t index = 0;  // the entry index (search key)
  int16_t checkTree = 0;
  int16_t actionTree = 0;
  float customAttenuation = 0.0f;
  uint32_t attenuation = 0;
  uint32_t flags = 0;
  int16_t autonomyThreshold = 0;
  int16_t joinIndex = 0;
  int16_t orderIndex = 0;
  uint32_t name = 0;  // localised string reference
  uint32_t activation = 0;
  std::vector<Ad> ads;
};

// A definition record (196 bytes) with its 16-bit words set by byte offset; the rest is zero.
std::vector<uint8_t> ObjDbDefinitionRecord(std::initializer_list<std::pair<int, int16_t>> words);

// One slot descriptor (76 bytes, big-endian); the defaults are those of a new descriptor.
struct ObjDbSlot {
  int16_t kind = -1;
  float x = 0.0f;
  float y = 0.0f;
  float altitude = 0.0f;
  int32_t maxSize = 0;
  int32_t objectFlags = 0;
  int32_t stdHeight = 0;
  int32_t multipliers[3] = {};
  int32_t routingFlags = 0;
  int32_t snapTarget = -1;
  int32_t minDist = 16;
  int32_t maxDist = 16;
  int32_t optimalDist = 16;
  float gradient = 0.1875f;
  int32_t facing = -2;
  int32_t resolution = 16;
  int32_t last = 0;

  std::vector<uint8_t> Bytes() const;
};

// The body of a 'SLOT' resource as the save stream writes it at version 168 (least significant byte
// first): the descriptor count, then every field of each descriptor.
std::vector<uint8_t> ObjDbSlotListBody(const std::vector<ObjDbSlot>& slots);

class ObjDbNamespace {
 public:
  struct PropRef {
    uint32_t id = 0;
    uint32_t adultId = 0;
    uint32_t flag = 0;
  };

  explicit ObjDbNamespace(std::string name) : m_name(std::move(name)) {}
  const std::string& Name() const { return m_name; }

  // A 196-byte object definition: `record` (zero-filled to 196 bytes) with the GUID (offset 28) and
  // the definition ID (offset 188) stamped in.
  ObjDbNamespace& AddObject(int16_t definitionID, int32_t guid, std::vector<uint8_t> record = {});
  // The data-set record (zero-filled to 32 bytes) the definition's pointer at offset 192 names.
  ObjDbNamespace& SetDataSet(int16_t definitionID, std::vector<uint8_t> record);
  // The graphics record's animation definitions (eight words each: model, effect, animation,
  // search shader, shader, light state, graphic number, unused), a counted array the data-set
  // record's first word points at; the data set is made (zero-filled) when there is none.
  using AnimDef = std::array<uint32_t, 8>;
  ObjDbNamespace& SetAnimDefs(int16_t definitionID, std::vector<AnimDef> defs);
  ObjDbNamespace& AddAnimTable(int16_t id, std::vector<uint32_t> animRefs);
  ObjDbNamespace& AddPropTable(int16_t id, std::vector<PropRef> refs);
  // An 8-bit string set.
  ObjDbNamespace& AddStrings(int16_t id, std::vector<std::string> strings);
  // A 16-bit string set: localised string references.
  ObjDbNamespace& AddLocStrings(int16_t id, std::vector<uint32_t> refs);
  ObjDbNamespace& AddSound(int32_t id, uint32_t soundID);
  ObjDbNamespace& AddCatalog(int32_t id, uint32_t name, uint32_t description, uint32_t shortName);
  ObjDbNamespace& AddConstants(int32_t id, std::vector<int16_t> values);
  ObjDbNamespace& AddTreeTable(int16_t id, int16_t prefixCheckTree,
                               std::vector<ObjDbTreeTableEntry> entries);
  // A slot list: 76-byte slot descriptors (zero-filled).
  ObjDbNamespace& AddSlotList(int32_t id, std::vector<std::vector<uint8_t>> slots);
  // Function data: 36 action-tree and 36 check-tree IDs (missing ones are 0).
  ObjDbNamespace& AddFunctions(int32_t id, std::vector<int16_t> actionTrees,
                               std::vector<int16_t> checkTrees = {});
  // Named float constants, in the order given.
  ObjDbNamespace& AddFloatConstants(int32_t id, std::vector<std::pair<std::string, float>> items);
  // A tree of the namespace's tree set (and the set's name, "<namespace>_trees", in the entry).
  ObjDbNamespace& AddTree(uint16_t id, const std::string& name, const ObjDbTree& tree);
  // Another chunk of the tree set (a 'BCON' or the like, which the set keeps but does not index).
  ObjDbNamespace& AddTreeSetChunk(const std::string& type, uint16_t id, const std::string& name,
                                  std::vector<uint8_t> data);
  // The namespace whose file the objects of this one share.
  ObjDbNamespace& SemiGlobal(const std::string& name) {
    m_semiGlobal = name;
    return *this;
  }
  ObjDbNamespace& ServicePersonRow(const std::string& row) {
    m_servicePersonRow = row;
    return *this;
  }

  // The tree set's resource name ("" when the namespace has no trees) and resource ID (0 then).
  std::string TreeSetName() const;
  uint32_t TreeSetID() const;
  // The tree-set resource file (empty when the namespace has no trees).
  std::vector<uint8_t> TreeSetFile() const;

 private:
  friend class ObjectDatabaseWriter;
  struct Chunk {
    std::string type;
    uint16_t id;
    std::string name;
    std::vector<uint8_t> data;
  };

  std::string m_name;
  std::string m_semiGlobal;
  std::string m_servicePersonRow;
  std::map<int16_t, std::vector<uint8_t>> m_objects;
  std::map<int16_t, std::vector<uint8_t>> m_dataSets;
  std::map<int16_t, std::vector<AnimDef>> m_animDefs;
  std::map<int16_t, std::vector<uint32_t>> m_animTables;
  std::map<int16_t, std::vector<PropRef>> m_propTables;
  std::map<int16_t, std::vector<std::string>> m_strings;
  std::map<int16_t, std::vector<uint32_t>> m_locStrings;
  std::map<int32_t, uint32_t> m_sounds;
  std::map<int32_t, std::array<uint32_t, 3>> m_catalog;
  std::map<int32_t, std::vector<int16_t>> m_constants;
  std::map<int16_t, std::pair<int16_t, std::vector<ObjDbTreeTableEntry>>> m_treeTables;
  std::map<int32_t, std::vector<std::vector<uint8_t>>> m_slotLists;
  std::map<int32_t, std::pair<std::vector<int16_t>, std::vector<int16_t>>> m_functions;
  std::map<int32_t, std::vector<std::pair<std::string, float>>> m_floatConstants;
  std::vector<Chunk> m_treeSetChunks;
  bool m_hasTrees = false;
};

class ObjectDatabaseWriter {
 public:
  static constexpr uint32_t kHeaderSize = 16;
  static constexpr uint32_t kEntrySize = 76;
  // The quick-data databases the catalogue references besides the build file.
  static constexpr const char* kObjectsDatabase = "TUKSOBJECTS";
  static constexpr const char* kCreationDatabase = "CREATEATUK";
  static constexpr const char* kServicePersonTable = "Tuk::NPC";
  // The rows of the service-person table (Tuk::NPC): 12 bytes, a localised name key, a shader ID
  // and the ID of the model the service Tuk is drawn with.
  static constexpr uint32_t kServicePersonRowSize = 12;

  // A row of the service-person table of the creation database.
  ObjectDatabaseWriter& AddServicePerson(const std::string& row, uint32_t nameKey,
                                         uint32_t shaderID, uint32_t modelID = 0);
  // The rumble patterns of the objects database: rows of the table "RumbleDataElement" (written
  // only when a pattern is added) of 8 bytes each: a 16-bit strength, 2 zero bytes and a float
  // duration in seconds.
  static constexpr const char* kRumbleTable = "RumbleDataElement";
  static constexpr uint32_t kRumbleRowSize = 8;
  ObjectDatabaseWriter& AddRumble(const std::string& row, uint16_t strength, float duration);
  // Another table of the objects database: rows of `rowSize` bytes (zero-filled), stored in the
  // order of their names.
  ObjectDatabaseWriter& AddObjectsTable(const std::string& table, uint32_t rowSize,
                                        std::map<std::string, std::vector<uint8_t>> rows);
  // A table of the objects database whose rows may hold pointer words (stored in row-name order).
  ObjectDatabaseWriter& AddObjectsTableRows(const std::string& table, uint32_t rowSize,
                                            std::vector<QdRow> rows);
  // Extra data of the objects database that rows point at (QdTarget::Blob); its number.
  uint32_t AddObjectsBlob(std::vector<uint8_t> bytes);
  // The quick-data resource files of the two databases.
  std::vector<uint8_t> BuildObjectsDatabase() const;
  std::vector<uint8_t> BuildCreationDatabase() const;

  // The namespace of that name, made (as the next entry) on first use.
  ObjDbNamespace& Namespace(const std::string& name);

  // Where the writer put things (offsets in the image) after BuildImage.
  struct Layout {
    std::map<std::string, uint32_t> entries;      // the namespace's entry
    std::map<std::string, uint32_t> names;        // the namespace's name text
    std::map<std::string, uint32_t> definitions;  // the namespace's first definition record
    std::vector<uint32_t> pointerWords;           // every relocated word
    uint32_t relocationTable = 0;
  };

  // The embedded image.
  std::vector<uint8_t> BuildImage(Layout* layout = nullptr) const;
  // The binary resource file holding the image, under the build file's name.
  std::vector<uint8_t> Build(const std::string& resourceName = "allobjects.odf") const;
  // The tree-set resource file of a namespace (empty when it has no trees or does not exist).
  std::vector<uint8_t> TreeSetFile(const std::string& name) const;
  const std::deque<ObjDbNamespace>& Namespaces() const { return m_namespaces; }

 private:
  // A deque: references handed out stay valid as namespaces are added.
  std::deque<ObjDbNamespace> m_namespaces;
  std::map<std::string, std::array<uint32_t, 3>> m_servicePersons;
  std::map<std::string, std::pair<uint16_t, float>> m_rumbles;
  std::map<std::string, std::pair<uint32_t, std::map<std::string, std::vector<uint8_t>>>> m_tables;
  std::map<std::string, std::pair<uint32_t, std::vector<QdRow>>> m_pointerTables;
  std::vector<std::vector<uint8_t>> m_blobs;
};
