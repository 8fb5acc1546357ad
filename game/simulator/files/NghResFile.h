// The neighbourhood save file: the resource file through which the whole simulation is saved and
// loaded. Its resources live in memory, one list per resource type (twelve types), each list
// belonging to a section of the save file "SaveGame" (NghLayout.h):
//   host section (kind 0):            'TATT'; per house 'TUKI', 'HOUS'
//   both section (kind 1):            'NGBH', 'NBRS', 'FAMI', 'User'
//   thumbnail slots (kind 2):         one 'thmb' picture per slot, resource ID slot + 1
//   house contents (kind 3, a house): 'Arry', 'objt', 'ObjM', 'DUMP'
// The file turns its lists into checksummed, compressed sections in its card cache
// (MemoryCardCache) and the sections back into lists; a new game imports a default neighbourhood
// file from the disc (layout 17 copied, layout 16 converted).
//
// A container section is a 28-byte header and a compressed body: a resource table (n types, n
// offsets, n lengths as 32-bit words, n 16-bit IDs, 14 x n bytes rounded up to 4) and the
// resources, each starting at a multiple of 4. Offsets count from the start of the section. Every
// size read from a section is checked against the data: a bad section is rejected whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ngc/EMemoryCard.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/NghLayout.h"
#include "game/simulator/files/iResFile.h"

class MemoryCardCache;

class NghResFile : public iResFile {
 public:
  static constexpr int kSCID = 77;
  // Results of the section operations.
  static constexpr int kOk = 1;
  static constexpr int kFailed = 0;
  static constexpr int kBadSection = -4;
  // Sources of the sections.
  static constexpr int32_t kSourceCache = 0;
  static constexpr int32_t kSourceDisc = 1;

  struct NghResFileWriteInfo {
    Memory::HandleNode* handle;  // owned
    int16_t id;
  };
  using List = std::vector<NghResFileWriteInfo>;

  // A record a registry callback fills (save) or reads (load).
  struct SaveRecord {
    uint32_t size = 0;
    const void* data = nullptr;
  };
  using SaveCallback = void (*)(uint32_t sectionId, SaveRecord& record);
  using LoadCallback = void (*)(uint32_t sectionId, const SaveRecord& record);
  struct RegistryNode {
    uint32_t registryId = 0;
    SaveCallback save = nullptr;
    LoadCallback load = nullptr;
    LoadCallback complete = nullptr;
  };

  // One resource of a decoded section.
  struct SectionEntry {
    uint32_t type;
    int16_t id;
    const uint8_t* data;
    uint32_t length;
  };

  static NghSection s_nghSectionLayout17[7];
  static NghSection s_nghSectionLayout16[7];
  static const NghLayout s_nghLayout17;
  static const NghLayout s_nghLayout16;
  static const uint32_t s_nghIndex[4];
  static const uint32_t s_houseIndex[6];
  static const uint32_t s_userIndex[2];
  static const char s_ValidationValue[16];
  static constexpr uint32_t kValidationTextLength = 15;
  static const char s_saveFileName[];
  static const char* s_configFileName;
  static uint32_t s_nNumHouses;
  static uint32_t s_nNumThumbnails;
  static uint32_t s_nNumModifiableFamilies;
  static uint32_t s_nNumTuksPerFamily;
  static uint32_t m_uBothSectionChecksum;
  static uint32_t m_uLastBothSectionChecksum;

  // name: the default neighbourhood file on the disc, the first source.
  explicit NghResFile(const char* name = "");
  ~NghResFile() override;

  void* _dyncastimpl(int scid) override {
    return scid == kSCID ? this : iResFile::_dyncastimpl(scid);
  }

  // ---- Resource-file operations ----
  int Create(const StringBuffer& name) override;
  int Delete(const StringBuffer&) override { return 0; }
  int Open(const StringBuffer&) override { return 0; }
  int CloseForReopen() override { return 0; }
  int Reopen() override { return 0; }
  int Close() override { return 0; }
  int Update() override { return 0; }
  bool Writable() override { return false; }
  int GetFileName(StringBuffer& name) override;
  bool ValidFile() override { return true; }
  short CountTypes() override { return 0; }
  uint32_t GetIndType(short) override { return 0; }
  short Count(uint32_t type) override;
  Handle GetByID(uint32_t type, short id, SwizzleCallback callback) override;
  Handle GetByName(uint32_t, const char*, SwizzleCallback) override { return nullptr; }
  Handle GetByIndex(uint32_t type, short index, SwizzleCallback callback) override;
  void GetName(Handle, StringBuffer&) override {}
  uint32_t GetResType(Handle) override { return 0; }
  void GetID(Handle handle, short* id) override;
  void GetIndex(Handle, short*) override {}
  void FindUniqueName(uint32_t, StringBuffer&) override {}
  short FindUniqueID(uint32_t) override { return 0; }
  void Detach(Handle) override {}
  void Load(Handle) override {}
  bool IsLittleEndian(Handle) override { return true; }
  void SetID(Handle, short) override {}
  // Adds, replaces or (with an empty handle) removes the resource; the file owns the handle. A
  // type without a list is refused and its handle freed.
  void Add(Handle handle, uint32_t type, short id, const char* name, bool flag) override;
  void Write(Handle) override {}
  void Remove(Handle) override {}
  void SetInfo(Handle, short, const char*, signed char) override {}

  // ---- Lists ----
  static int GetNghIndex(uint32_t type);
  static int GetHouseIndex(uint32_t type);
  static int GetUserIndex(uint32_t type);
  // The type's list (the current house's for per-house types), or null.
  List* FindListByResType(uint32_t type);
  void reset();

  // ---- Sections ----
  bool IsSectionLoaded(int kind);
  void FlushSection(int kind);
  // size bytes at offset from the source; null on failure. native: the byte order of the source.
  std::unique_ptr<uint8_t[]> ReadSection(uint32_t offset, uint32_t size, bool* native, int* status);
  // src (null: read from the source) holds the section's sub-section.
  int ReadHostSection(const uint8_t* src, bool native);
  int ReadBothSection(const uint8_t* src, bool native, const NghLayout* layout = nullptr);
  int ReadThumbSection(const uint8_t* src, bool native);
  // available: the bytes at src (0: the layout's slot size).
  int ReadThumbSubSection(const uint8_t* src, uint32_t slot, bool native, uint32_t available = 0);
  // dst (null: into the card cache) takes the section's sub-section.
  int WriteHostSection(uint8_t* dst);
  int WriteBothSection(uint8_t* dst);
  int WriteThumbSection(uint8_t* dst);
  int WriteThumbSubSection(uint8_t* dst, uint32_t slot, uint32_t* uncompressedSize = nullptr,
                           uint32_t* compressedSize = nullptr);

  int LoadHouseContents(int house, const uint8_t* src, bool native);
  int SaveHouseContents(int house, uint8_t* dst);
  bool AreHouseContentsLoaded(int house);
  void FlushHouseContents(int house);
  void FlushAllHouseContents();
  void FlushHouseData(int house);
  void FlushCharacterData(bool all);
  void FlushNeighborData();
  // Drops every cached section, the card cache, all house contents and the character and
  // neighbour data; while the game-wide keep-save-cache flag is set (the memory-card menu sets it
  // on two of its failure routes), only the character and neighbour data.
  void FlushAllData();
  // The game-wide keep-save-cache flag, installed by the game; none: never set.
  static const bool* s_keepSaveCache;

  int SaveToMemoryCardCache();
  int LoadFromMemoryCardCache();

  // ---- Default neighbourhood files ----
  int CopyDefaultNghToCache(const char* name);
  void GetDefaultNghPath(const char* name, StringBuffer* path);
  // Reads a default neighbourhood image already in memory (size bytes) into the cache.
  int CopyDefaultNghImageToCache(const uint8_t* data, uint32_t size);
  // Writes the host, both, thumbnail and house-contents sections as a neighbourhood file of the
  // layout's total size (the config and validation blocks stay zero) to the root directory +
  // name: 0, kSaveFileOpenFailed when the file does not open (nor reopens for the padding), or
  // kSaveFileWriteFailed when a section does not encode, a house's contents do not load from the
  // source, or a write falls short.
  static constexpr int kSaveFileOpenFailed = -42;
  static constexpr int kSaveFileWriteFailed = -50;
  int SaveToFileInMemoryBlocks(const char* name);

  // ---- Layout, cache, houses ----
  void SetLayout(const NghLayout* layout);
  const NghLayout* GetLayout() const { return m_layout; }
  MemoryCardCache* GetMemoryCardCache();
  void SetCurrentHouse(int house);  // 1-based
  int GetCurrentHouse() const { return m_currentHouse + 1; }
  int32_t GetSource() const { return m_source; }

  static uint32_t GetNumHouses() { return s_nNumHouses; }
  static uint32_t GetNumModifiableFamilies() { return s_nNumModifiableFamilies; }
  static uint32_t GetNumTuksPerFamily() { return s_nNumTuksPerFamily; }
  // The thumbnail slot size of the global file's layout (layout 17's without a global file).
  static uint32_t GetCurrentThumbSlotSize();

  // ---- Thumbnail slots ----
  void StoreThumbGUID(uint32_t slot, uint32_t guid);
  uint32_t GetThumbGUID(uint32_t slot) const;
  int16_t GetResIDFromThumbGUID(uint32_t guid) const;
  static int16_t GetResIDFromThumbID(uint32_t slot) { return int16_t(slot + 1); }

  // ---- Registry ----
  // Adds the registry with its callbacks: true when added, false when it exists already.
  bool RegisterSection(uint32_t registryId, SaveCallback save, LoadCallback load,
                       LoadCallback complete);
  bool FindNodeInRegistry(uint32_t registryId, RegistryNode* node) const;
  void SectionSaveViaRegistry(uint32_t registryId, uint32_t sectionId, SaveRecord& record);
  void SaveCompleteViaRegistry(uint32_t registryId, uint32_t sectionId, const SaveRecord& record);
  void SectionLoadViaRegistry(uint32_t registryId, uint32_t sectionId, const SaveRecord& record);

  void SetStoreChecksum(bool store) { m_storeChecksum = store; }
  static void ResetChecksums() { m_uBothSectionChecksum = m_uLastBothSectionChecksum = 0; }

  // ---- Validation of the card file ----
  EMC_OpStatus ValidateSaveGame(const char* name, const MemoryDevicePort_t& port, bool valid);
  EMC_OpStatus IsSaveGameValid(const char* name, const MemoryDevicePort_t& port,
                               const NghLayout* layout, bool* valid);
  EMC_OpStatus IsSaveGameValid(const char* name, const MemoryDevicePort_t& port, bool* valid);

  // Marks the cache as the source, named "SaveGame" (after a load of the card).
  void SetSourceToCache();

  // ---- Section format ----
  // Decodes a stored section of at most available bytes (a sub-section). Rejected (false): a
  // header that does not fit, a stored size beyond available, a checksum mismatch, a layout
  // version other than 16 and 17, a decoder that does not give exactly the uncompressed size, or
  // (kinds 0, 1, 3) a table that does not lie inside the body. out holds the header (as stored, in
  // native order) and the body.
  static bool DecompressSection(const uint8_t* section, uint32_t available, bool native,
                                std::vector<uint8_t>* out);
  // The entries of a decoded section of kind 0, 1 or 3 (checked by DecompressSection).
  static std::vector<SectionEntry> GetSectionEntries(const std::vector<uint8_t>& decoded,
                                                     bool native);
  // Encodes a section of kind 0, 1 or 3 over the lists. The stored section is placed at the front
  // of out (outSize bytes, zero-filled past it); maxCompressed bounds the compressed body. 1, or
  // -4 when the body does not fit.
  struct TypedList {
    uint32_t type;
    List* list;
  };
  int EncodeSection(uint32_t kind, const std::vector<TypedList>& lists, uint32_t outSize,
                    uint32_t maxCompressed, std::vector<uint8_t>* out);

 private:
  void Init();
  static void DeleteList(List* list);
  // Whether every entry is of one of the types and no type and ID comes twice.
  static bool EntriesBelong(const std::vector<SectionEntry>& entries,
                            const std::vector<uint32_t>& types);
  // Adds every entry of a decoded section (types and IDs as stored).
  void AddEntries(const std::vector<SectionEntry>& entries, size_t first, size_t count);
  bool AddCopy(uint32_t type, int16_t id, const uint8_t* data, uint32_t length);
  int PutIntoCache(const uint8_t* data, uint32_t offset, uint32_t length);
  // The lists of a section kind (0, 1 or 3) for the current house, with their types.
  std::vector<TypedList> SectionLists(int kind);
  // Decodes a section read from src (or the source at offset, size bytes): 1, 0 or the read's
  // status.
  int ReadAndDecode(const uint8_t* src, uint32_t offset, uint32_t size, bool* native,
                    std::vector<uint8_t>* decoded);
  // The import walk over a default file read through reader(offset, size, buffer) -> bytes read.
  template <class Reader>
  int ImportDefaultNgh(uint32_t fileSize, Reader reader);
  uint32_t HouseContentsOffset(int house) const;

  int32_t m_source = kSourceDisc;
  StackString<1024> m_fileName;
  std::vector<RegistryNode> m_registry;
  int m_currentHouse = 0;
  List m_nghLists[4];
  std::vector<List> m_houseLists;  // 6 per house
  List m_userLists[2];
  int16_t m_lastFoundId = 0;  // of the entry last found by index
  bool m_hasLastFound = false;
  std::unique_ptr<MemoryCardCache> m_cache;
  std::vector<uint32_t> m_thumbGuids;
  const NghLayout* m_layout;
  bool m_storeChecksum = true;
};

// The global neighbourhood save file (null when none is made).
// The application's start-up makes it; the game singletons' shutdown (Globs::Shutdown) deletes it.
NghResFile* GetNghResFile();
void SetNghResFile(NghResFile* file);
