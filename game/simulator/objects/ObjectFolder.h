// The object catalogue: one selector per definition of the build file's entries (one object
// resource file, or namespace, each) plus the persons the player made, the selector list with its
// GUID lookups and multi-tile families, the entries' quick resource files opened on demand and
// counted, the 16-bit GUID map, the type-attribute blocks, tree tables of selectors, and one
// namespace selector per namespace with the caches of its object data.
//
// A namespace is named by its ID: the offset of its entry's name text in the build file's image,
// unique per entry and stable while the build file is loaded, never saved; -1 (all bits set) is
// no namespace. The global entry's ID is `ObjectFolder::fGlobalFileID`.
//
// The catalogue is a commander: it tells the simulation through the global command dispatch that
// it was loaded, changed or destroyed (command 137) and that a selector goes (149), and it answers
// every command as handled, so GlobalDispatch reports true while a catalogue exists.
//
// The global skill animation lookup, which the catalogue's start-up and shut-down build and free,
// is made and freed by the game singletons around it (Globs), which hold the persons' tables.
// PENDING(deterministic selector preload): the background data loads of selectors
// (EGlobal::LoadSelectorData), see forceDataPreload.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/simulator/files/FileList.h"
#include "game/simulator/objects/Commander.h"
#include "game/simulator/vm/TreeStack.h"

class ERBinary;
class ERQuickdata;
struct ObjDefinition;
class NamespaceSelector;
class QuickResFile;
struct RumbleDataElement;
class iResFile;
struct ResFile;

// Opens files of type T (quick files) per build-file entry and counts their references.
template <class T>
class FileAllocator {
 public:
  FileAllocator() = default;
  // Closes and destroys the files still open.
  ~FileAllocator();
  FileAllocator(const FileAllocator&) = delete;
  FileAllocator& operator=(const FileAllocator&) = delete;

  // The entry's file, opened on first use; one more reference. Null when it does not open.
  iResFile* Get(const ResFile* entry);
  // One reference less; at the last the file is closed and destroyed (true).
  bool Release(iResFile* file);
  iResFile* Find(const ResFile* entry) const { return m_files.Find(entry); }

 private:
  FileList m_files;
};
using QuickFileAllocator = FileAllocator<QuickResFile>;

extern const char* const gTemplatePersonName;    // "template_person"
extern const char* const gTemplateBabyName;      // "pvn7_baby"
extern const char* const gTemplateUserName;      // "UserDefined"
extern const char* const gNPCTable_BabyRowName;  // "Baby"

class ITreeTable;
class ObjSelector;

// The type attributes of one GUID: count 16-bit values, zeroed when made.
class ObjectTypeAttrBlock {
 public:
  static constexpr int kMaxAttributes = 31999;

  // A count above 31999 (or below 0) gives no attributes.
  ObjectTypeAttrBlock(int32_t guid, int count);
  int32_t GetGUID() const { return m_guid; }
  int GetNumAttr() const { return m_count; }
  void SetNumAttr(int count) { m_count = count; }
  // Attribute i, 0 outside the block.
  int16_t GetAttr(int i) const { return i >= 0 && i < m_count ? m_attributes[i] : 0; }
  const int16_t* GetAttributes() const { return m_attributes.get(); }
  void SetAttributeBuffer(std::unique_ptr<int16_t[]> attributes, int count);
  void Clear();

 private:
  int32_t m_guid;
  int m_count = 0;
  std::unique_ptr<int16_t[]> m_attributes;
};

class ObjectFolder : public Commander, public BehaviorFinder {
 public:
  static constexpr uint32_t kNoNamespace = 0xFFFFFFFFu;
  static const char* const kObjectDefBuildFileName;
  static const char* const kObjectsDatabaseName;     // "TUKSOBJECTS"
  static const char* const kCreationDatabaseName;    // "CREATEATUK"
  static const char* const kServicePersonTableName;  // "Tuk::NPC"
  static const char* const kRumbleTableName;         // "RumbleDataElement"
  // The global entry's namespace ID; -1 until loaded.
  static uint32_t fGlobalFileID;
  static uint32_t GetGlobNamespaceID() { return fGlobalFileID; }

  static constexpr int kNumBuckets = 256;
  static constexpr int32_t kPlaceholderGUID = 0x7FD96B54;
  // Global commands of the catalogue.
  enum : short {
    kCommandCatalogueChanged = kCmdCatalogueChanged,
    kCommandSelectorRemoved = kCmdSelectorRemoved
  };
  // The user-made selectors' definition ID in the flags word: their function table is looked up
  // under it in the template's file.
  static constexpr short kUserDefID = 128;

  // The first folder made becomes the one GetObjectFolder answers until it is destroyed.
  ObjectFolder();
  ~ObjectFolder() override;
  ObjectFolder(const ObjectFolder&) = delete;
  ObjectFolder& operator=(const ObjectFolder&) = delete;

  // Makes the file allocator, loads the build file and its selectors, registers their GUIDs and
  // sends command 137; the game calls it once with "./" and true. No file is opened through
  // `root`.
  void Init(const char* root, bool skip);
  // Destroys every selector, releases every file and the build file, forgets the entries and
  // sends command 137.
  void Destroy();
  // References the build file, checks it and takes its entries, then makes the selectors; stops at
  // the first missing or bad item, leaving what was loaded so far.
  void LoadDatabase();
  // One selector per definition of every entry, in entry order; an entry naming a row of the
  // service-person table gives its selectors that row.
  void MakeSelectors();
  // A selector for the definition (none, and false, for a skipped one).
  bool AddSelector(const ObjDefinition* def, const char* name, const char* path,
                   const ResFile* entry, short defID, const void* servicePerson = nullptr);

  ERQuickdata* GetObjectsDatabase() const { return m_objectsDatabase; }
  ERQuickdata* GetCreationDatabase() const { return m_creationDatabase; }
  // The row of the service-person table of that name, or null (no table, no name, no row). Its
  // layout belongs to the persons' appearance.
  const void* GetServicePersonRow(const char* name) const;
  // The rumble pattern of that name: the row of the objects database's table "RumbleDataElement",
  // or null (no database, table, name or row). Its layout belongs to the pattern's player.
  const RumbleDataElement* GetRumbleByName(const char* name) const;

  // ---- Selectors ----
  // The selector with the GUID, or null; a found selector moves to the head of its bucket.
  ObjSelector* GetSelectorByGUID(int guid);
  // The first selector, in iteration order, whose name equals the text without regard to case.
  ObjSelector* GetSelectorByName(const char* name) const;
  // Null: the first selector; otherwise the one after it in iteration order (a selector not in the
  // list: after the one of its GUID), or null.
  ObjSelector* GetNextSelector(ObjSelector* selector) const;
  int CountSelectors() const;
  ObjSelector* GetPlaceholder() { return GetSelectorByGUID(kPlaceholderGUID); }
  // The first type-attribute block of the GUID, or null.
  const ObjectTypeAttrBlock* GetTypeAttrBlock(int guid) const;

  // Multi-tile families, among the selectors of the same namespace in iteration order.
  // The master of the selector's group (see ObjectFolder.cpp); null for null.
  ObjSelector* GetMasterSelector(ObjSelector* selector) const;
  // The group's lead part, else its part at (0, 0) with key 0; null for a single-tile definition.
  ObjSelector* GetLeadSelector(ObjSelector* selector) const;
  // The group's part at (x, y) with the sub-group key; null for negative offsets.
  ObjSelector* GetSubTileSelector(ObjSelector* selector, int x, int y, int key) const;
  // The n-th (from 0) part of the group that is not its master.
  ObjSelector* GetNthSubSelector(ObjSelector* selector, int n) const;
  // Every same-file part of the selector's group with a data-set record is preloaded.
  bool AllPartsPreloaded(const ObjSelector* selector) const;

  // The selector's file, opened (or referenced again) through the allocator.
  iResFile* OpenResFile(ObjSelector* selector);
  // Loads the selector's tree table from its namespace, else from its semi-global namespace.
  void GetTreeTable(ObjSelector* selector);

  // ---- Instances and data ----
  // Requests the selector's data (or, for a group master without data set, its parts'): whether
  // it has all arrived; true for null.
  bool ForceDataPreload(ObjSelector* selector, bool flag);
  void forceDataPreload(ObjSelector* selector, bool flag);
  // Every selector whose data was asked for and whose file is open has its data: it counts as
  // preloaded from now on. The simulator calls it once a tick, so a tree waiting for the data
  // goes on at the next tick.
  void CompleteDataRequests();
  void CreatingInstance(ObjSelector* selector);
  void DeletingInstance(ObjSelector* selector);
  // Drops the tree table, catalogue texts, function table and file of the selector.
  void UnloadData(ObjSelector* selector);
  // UnloadData of every selector without instances that was not made by the player.
  void FreeUnusedData();
  void DeleteSelectorAnimLists();

  // ---- Persons made by the player ----
  // A selector owning a copy of the (baby or person) template's definition with the GUID and the
  // resource ID; null for GUID 0 or a GUID already taken.
  ObjSelector* AddUserSelector(int guid, short id, bool baby);
  ObjSelector* CreateNewUserSelector(bool baby);
  // Sends 149 (and 137 when asked), then removes and destroys the selector; false when it is not
  // in the list.
  bool RemoveSelector(ObjSelector* selector, bool broadcast);
  void DeleteUserSelectors();
  short GetHighestUserID() const { return m_highestUserID; }
  const ObjDefinition* GetTemplatePerson() const { return m_templatePerson; }
  const ObjDefinition* GetTemplateBaby() const { return m_templateBaby; }

  // Every command is handled and changes nothing.
  bool DoCommand(short command, int argument) override;

  // ---- Object saves (ObjectFolderSave.cpp) ----
  // Stands in for any missing selector other than a person's, and for object type 9.
  static constexpr int32_t kFallbackGUID = static_cast<int32_t>(0xB54AF253u);
  ObjSelector* GetFallback() { return GetSelectorByGUID(kFallbackGUID); }
  // Numbers the selectors with live instances 1, 2, 3... and writes the save-type table 'objt'.
  void PrepareForModuleSave(iResFile* file);
  // Reads 'objt' into the save numbers and the save types.
  void PrepareForModuleLoad(iResFile* file);
  const std::vector<int32_t>& GetSaveTypes() const { return m_saveTypes; }
  // A selector by save number (bySaveType, v > 46) or by GUID.
  void ReconSelector(ObjSelector** selector, ReconBuffer* buffer, bool bySaveType, int version);
  void ReconBehavior(Behavior** behavior, ReconBuffer* buffer, int version);
  BehaviorFinder* GetBehaviorFinder() { return this; }
  // The version the behaviour finder streams frames with.
  void SetReconVersion(int version) { m_reconVersion = version; }
  // The type attributes 'TATT' (ID 1, version 0).
  int Save(iResFile* file);
  int Load(iResFile* file);
  void DoStream(ReconBuffer* buffer, int version);
  // The save-type table 'objt'.
  void DoStreamSaveTypes(ReconBuffer* buffer, int version);
  // The persons made by the player, 'User' 1..n in the order of their definition IDs; 0 or the
  // first failing write's code. Loading makes their selectors again (0, or -1 for a bad record).
  int SaveUserData(iResFile* file);
  int LoadUserData(iResFile* file);
  // Reads every 'User' record of the file through its own stream (with a person description of
  // its own when the description service exists) and drops it again, as the neighbourhood's
  // pristine reset does; the number of records read whole.
  static int ReadAndDropUserData(iResFile* file);

  // The entries of the build file (none before loading).
  const ResFile* GetEntries() const { return m_entries; }
  uint32_t CountEntries() const { return m_entryCount; }
  // The namespace ID of an entry of the build file; -1 for null.
  uint32_t GetNamespaceID(const ResFile* entry) const;

  // Null for -1; the global file for the global namespace; otherwise the entry's file through the
  // allocator, with one reference the first time (kept while the folder lives). Null when no entry
  // has the ID or the file does not open.
  iResFile* GetFileByID(unsigned int namespaceID);
  // The namespace ID of the semi-global entry of the namespace's file; -1 when there is none.
  unsigned int GetSemiGlobalID(unsigned int namespaceID);
  // The first entry whose name equals the text without regard to case, or null.
  const ResFile* FindResFileByString(const char* name) const;
  // The first entry with that namespace ID, or null.
  const ResFile* FindAResFileByNamespace(unsigned int namespaceID) const;
  // A quick file goes away: nothing to do.
  void DeletingResFile(iResFile* file) {}

  // Null for -1; otherwise the namespace's selector, made on first use.
  NamespaceSelector* GetNamespaceSelector(unsigned int namespaceID);
  // Drops every namespace selector (and so its caches).
  void FlushNamespaceCaches();
  void ClearAllCaches();

  uint32_t GetTemplatePersonNamespace() const { return m_templatePersonNamespace; }
  uint32_t GetTemplateBabyNamespace() const { return m_templateBabyNamespace; }

  // The 16-bit GUID map.
  static short GetGuid16FromGuid(int guid) { return static_cast<short>(guid & 0xFFFF); }
  // The full GUID registered for the 16-bit form; an unknown key is registered with 0 and 0 is
  // answered.
  int GetGuidFromGuid16(short guid16);
  // Registers the GUID under its 16-bit form, replacing any earlier GUID of the same low 16 bits.
  void AddNewGuid(int guid, ObjSelector* selector);
  bool GuidAlreadyExists(int guid) const;

 private:
  // Inserts at the head of the GUID's bucket.
  void InsertSelector(ObjSelector* selector);
  // Unlinks the selector from its bucket; false when it is not there.
  bool UnlinkSelector(ObjSelector* selector);
  // The selector's reference to its file goes back to the allocator.
  void ReleaseSelectorFile(ObjSelector* selector);
  // Releases everything the selector holds and deletes it.
  void DestroySelector(ObjSelector* selector);
  // The selector's language, behaviour and type-attribute block.
  void FinishSelector(ObjSelector* selector);
  // The first selector with the GUID, without reordering.
  ObjSelector* Find(int guid) const;

  ObjSelector* m_buckets[kNumBuckets] = {};
  std::vector<std::unique_ptr<ObjectTypeAttrBlock>> m_typeAttrBlocks;
  const ObjDefinition* m_templatePerson = nullptr;
  const ObjDefinition* m_templateBaby = nullptr;
  short m_highestUserID = 0;
  std::unique_ptr<QuickFileAllocator> m_fileAllocator;
  iResFile* m_globalFile = nullptr;
  ERBinary* m_buildFile = nullptr;
  ERQuickdata* m_objectsDatabase = nullptr;
  ERQuickdata* m_creationDatabase = nullptr;
  const void* m_servicePersonTable = nullptr;
  const unsigned char* m_image = nullptr;
  uint32_t m_imageSize = 0;
  const ResFile* m_entries = nullptr;
  uint32_t m_entryCount = 0;
  bool m_skip = true;
  uint32_t m_templatePersonNamespace = kNoNamespace;
  uint32_t m_templateBabyNamespace = kNoNamespace;
  // The reference on each entry's file taken when the build file was loaded.
  std::vector<iResFile*> m_entryFiles;
  // The files GetFileByID opened, by namespace.
  std::map<unsigned int, iResFile*> m_openedByID;
  std::unordered_map<short, int> m_guid16Map;
  std::map<unsigned int, std::unique_ptr<NamespaceSelector>> m_namespaceSelectors;
  // Save number to GUID (entry 0: GUID 0), and the save numbers of missing persons.
  std::vector<int32_t> m_saveTypes;
  std::vector<short> m_missingPersons;
  int m_reconVersion = 0;

  // BehaviorFinder: a frame's behaviour at the version set for the stream.
  void ReconBehavior(ReconBuffer* buffer, Behavior** behavior) override {
    ReconBehavior(behavior, buffer, m_reconVersion);
  }
};

// The catalogue, or null before it is made.
ObjectFolder* GetObjectFolder();
