/*
 * Keeps the catalogue of objects: selectors made from the build file's definitions and from
 * persons the player makes, hashed by the low byte of the GUID. Init loads the databases, checks
 * the build file's image and turns its entries into selectors; Destroy takes the selectors down
 * before the files and the image they point into. Searches over the catalogue share one walk,
 * GetNextSelector, whose order depends on the bucket links. Files come from a reference-counting
 * allocator that closes a file at its last release. Namespace IDs are offsets into the image, so
 * they mean something only while it is loaded.
 */
#include "game/simulator/objects/ObjectFolder.h"

#include <cstddef>
#include <cstring>

#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/utility/Localization.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/QuickResFile.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/NPC.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PersonDescriptionService.h"
#include "game/simulator/objects/ResFile.h"
#include "game/simulator/objects/SmartDataFactory.h"
#include "game/simulator/objects/StubObject.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/vm/XObjLang.h"
#include "platform/os/os.h"

namespace {

// The first folder constructed claims this and clears it when destroyed; a second one alive at the
// same time does not replace it.
ObjectFolder* s_objectFolder = nullptr;

// Text equality without regard to ASCII case.
bool ObjectFolderSameName(const char* a, const char* b) {
  // Neither pointer may be null. Texts of different length part at the shorter one's terminator:
  // "Baby" against "babys" compares 0 with 's' and stops, so nothing past the end is read.
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    if (x == 0) return true;
  }
}

}  // namespace

const char* const ObjectFolder::kObjectDefBuildFileName = "allobjects.odf";
const char* const gTemplatePersonName = "template_person";
const char* const gTemplateBabyName = "pvn7_baby";
const char* const gTemplateUserName = "UserDefined";
const char* const gNPCTable_BabyRowName = "Baby";
const char* const ObjectFolder::kObjectsDatabaseName = "TUKSOBJECTS";
const char* const ObjectFolder::kCreationDatabaseName = "CREATEATUK";
const char* const ObjectFolder::kRumbleTableName = "RumbleDataElement";
const char* const ObjectFolder::kServicePersonTableName = "Tuk::NPC";
uint32_t ObjectFolder::fGlobalFileID = ObjectFolder::kNoNamespace;

ObjectFolder* GetObjectFolder() { return s_objectFolder; }

// ---- FileAllocator ----

template <class T>
iResFile* FileAllocator<T>::Get(const ResFile* entry) {
  // Holders of the same entry share one file object, and each successful call adds a reference. A
  // file that fails to open is deleted without being recorded, so the next call tries again.
  iResFile* file = m_files.Find(entry);
  if (file == nullptr) {
    file = new T;
    file->SetResFileData(entry);
    StackString<256> name(entry != nullptr ? entry->GetName() : "");
    file->Open(name, iResFile::kOpenPlain);
    if (!file->ValidFile()) {
      delete file;
      return nullptr;
    }
  }
  m_files.AddRef(file);
  return file;
}

template <class T>
bool FileAllocator<T>::Release(iResFile* file) {
  // False for null and while references remain; true means the file has been closed and deleted,
  // so the pointer is dead.
  if (file == nullptr || !m_files.ReleaseRef(file)) return false;
  if (file->ValidFile()) file->Close();
  delete file;
  return true;
}

template <class T>
FileAllocator<T>::~FileAllocator() {
  // Files still referenced are closed here too, such as those GetFileByID opened, so no pointer
  // from Get may outlive the allocator.
  for (iResFile* file : m_files.TakeAll()) {
    if (file->ValidFile()) file->Close();
    delete file;
  }
}

template class FileAllocator<QuickResFile>;

// ---- ObjectTypeAttrBlock ----

ObjectTypeAttrBlock::ObjectTypeAttrBlock(int32_t guid, int count) : m_guid(guid) {
  // A count out of range, such as -1, allocates nothing. For a valid one make_unique fills the
  // array with zeros, so attributes start at 0.
  if (count < 0 || count > kMaxAttributes) return;
  m_count = count;
  m_attributes = std::make_unique<int16_t[]>(static_cast<size_t>(count));
}

void ObjectTypeAttrBlock::SetAttributeBuffer(std::unique_ptr<int16_t[]> attributes, int count) {
  m_attributes = std::move(attributes);
  // Clear uses the count as its bound, so it is 0 without a buffer, and a buffer passed in must
  // hold at least count values.
  m_count = m_attributes != nullptr && count > 0 ? count : 0;
}

void ObjectTypeAttrBlock::Clear() {
  for (int i = 0; i < m_count; ++i) m_attributes[i] = 0;
}

// ---- ObjectFolder ----

ObjectFolder::ObjectFolder() {
  if (s_objectFolder == nullptr) s_objectFolder = this;
}

ObjectFolder::~ObjectFolder() {
  Destroy();
  if (s_objectFolder == this) s_objectFolder = nullptr;
}

bool ObjectFolder::DoCommand(short command, int argument) {
  (void)command;
  (void)argument;
  return true;
}

// The allocator and m_skip must be set before LoadDatabase, which opens files and makes selectors
// with them. The GUID map is filled from the finished selectors, and listeners are told last.
void ObjectFolder::Init(const char* root, bool skip) {
  m_fileAllocator = std::make_unique<QuickFileAllocator>();
  m_skip = skip;
  LoadDatabase();
  // The simulation's start (Globs::Startup) loads the global animation tables after this.
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s))
    AddNewGuid(s->GetGUID(), s);
  GlobalDispatch(kCommandCatalogueChanged, 0);
}

void ObjectFolder::LoadDatabase() {
  // Every tree set stays loaded.
  _quelttreesetman.AddRefAll();
  m_objectsDatabase = static_cast<ERQuickdata*>(
      _quickdataman.AddRef(EResourceManager::CalcId(kObjectsDatabaseName, true), nullptr, 0));
  m_creationDatabase = static_cast<ERQuickdata*>(
      _quickdataman.AddRef(EResourceManager::CalcId(kCreationDatabaseName, true), nullptr, 0));
  // Both databases are required: without either, the build file is not read. A reference already
  // taken stays held until Destroy returns it.
  if (m_objectsDatabase == nullptr || m_creationDatabase == nullptr) return;
  m_servicePersonTable = m_creationDatabase->getTable(kServicePersonTableName);
  EResource* resource = _binaryman.AddRef(kObjectDefBuildFileName, nullptr, 0);
  if (resource == nullptr) return;
  m_buildFile = static_cast<ERBinary*>(resource);
  // Entries are taken only from an image that passes CheckImage, and CheckDataSets then examines
  // them. The code further down follows pointers inside the image, so it must not run before both
  // have passed.
  void* payload = ERQuickdata::FixupExQuickdataBin(m_buildFile);
  const ResFile* entries = nullptr;
  uint32_t count = 0;
  if (payload != nullptr &&
      ResFile::CheckImage(m_buildFile->GetData(), m_buildFile->GetDataSize(), &entries, &count)) {
    m_image = static_cast<const unsigned char*>(m_buildFile->GetData());
    m_imageSize = m_buildFile->GetDataSize();
    m_entries = entries;
    m_entryCount = count;
  }
  if (m_entries == nullptr ||
      !ObjDefFields::CheckDataSets(m_image, m_imageSize, m_entries, m_entryCount)) {
    // A build file that does not check out is dropped whole.
    _binaryman.DelRef(m_buildFile, EResourceManager::kDelRefNormal);
    m_buildFile = nullptr;
    m_image = nullptr;
    m_imageSize = 0;
    m_entries = nullptr;
    m_entryCount = 0;
    return;
  }

  // These three entries are needed before any selector is made. If one is missing, loading stops
  // with the build file still held but no selectors.
  const ResFile* global = FindResFileByString("global");
  const ResFile* person = FindResFileByString(gTemplatePersonName);
  const ResFile* baby = FindResFileByString(gTemplateBabyName);
  if (global == nullptr || person == nullptr || baby == nullptr) return;
  fGlobalFileID = GetNamespaceID(global);
  m_globalFile = m_fileAllocator->Get(global);
  m_templatePersonNamespace = GetNamespaceID(person);
  MakeSelectors();
  // The templates point into the image, not to copies, so they are valid only while the build file
  // is held. An entry without definitions gives null, and AddUserSelector then refuses.
  m_templatePerson = person->definitions.empty() ? nullptr : person->definitions.begin();
  m_templateBabyNamespace = GetNamespaceID(baby);
  m_templateBaby = baby->definitions.empty() ? nullptr : baby->definitions.begin();
}

void ObjectFolder::MakeSelectors() {
  // The service person row is looked up once per entry and shared by its selectors. An entry whose
  // file does not open still gets selectors, since these are made from the image.
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    const ResFile& entry = m_entries[i];
    // The selectors of the entry's definitions share this reference to its file.
    iResFile* file = m_fileAllocator->Get(&entry);
    if (file != nullptr) m_entryFiles.push_back(file);
    const void* row =
        entry.servicePersonRow ? GetServicePersonRow(entry.servicePersonRow.get()) : nullptr;
    for (const ObjDefinition& def : entry.definitions)
      AddSelector(&def, entry.GetName(), entry.GetName(), &entry, def.GetID(), row);
  }
}

const void* ObjectFolder::GetServicePersonRow(const char* name) const {
  if (m_creationDatabase == nullptr || m_servicePersonTable == nullptr || name == nullptr ||
      *name == 0) {
    return nullptr;
  }
  return m_creationDatabase->getRow(m_servicePersonTable, name);
}

const RumbleDataElement* ObjectFolder::GetRumbleByName(const char* name) const {
  if (m_objectsDatabase == nullptr || name == nullptr) return nullptr;
  const void* table = m_objectsDatabase->getTable(kRumbleTableName);
  if (table == nullptr) return nullptr;
  return static_cast<const RumbleDataElement*>(m_objectsDatabase->getRow(table, name));
}

// False means no selector was made: the definition is null, or skip mode is on and its kSkip word
// is not 0. Definition and namespace must be set before FinishSelector, which reads both, and the
// selector is linked only once it is complete.
bool ObjectFolder::AddSelector(const ObjDefinition* def, const char* name, const char* path,
                               const ResFile* entry, short defID, const void* servicePerson) {
  if (def == nullptr) return false;
  if (m_skip && ObjDefFields::Word(*def, ObjDefFields::kSkip) != 0) return false;
  auto* selector = new ObjSelector;
  selector->GetDefinitionHolder() = def;
  selector->SetFolder(this);
  selector->SetResFileData(entry);
  // A service person's first name is the localised name of its row.
  if (servicePerson != nullptr) {
    const auto* row = static_cast<const Tuk::NPC*>(servicePerson);
    const unsigned short* text = localization::GetLocalizedString(int(uint32_t(row->nameKey)));
    selector->SetUserName(text != nullptr ? BString2(text) : BString2());
  }
  selector->SetServiceNPC(servicePerson);
  selector->SetNamespaceID(GetNamespaceID(entry));
  selector->SetSemiNamespaceID(entry != nullptr && entry->semiGlobal
                                   ? GetNamespaceID(entry->semiGlobal.get())
                                   : kNoNamespace);
  selector->SetName(name);
  selector->SetPath(path);
  selector->SetDefID(defID);
  selector->SetLocation(ObjSelector::kFromBuildFile);
  FinishSelector(selector);
  InsertSelector(selector);
  return true;
}

void ObjectFolder::FinishSelector(ObjSelector* selector) {
  auto language = std::make_unique<XObjLang>();
  ConsoleAutoRefCount<Behavior> behavior;
  if (GetSmartDataFactory()->CreateObject(
          kIID_Behavior, ObjectDataID(selector->GetNamespaceID(), 0), behavior.AsPPVoidParam())) {
    // The behaviour gets a bare pointer to the language, so both are handed to the selector
    // together below. If no behaviour could be created, a null one is set.
    behavior->Init(language.get(), selector);
  }
  selector->SetBehavior(behavior, std::move(language));
  const ObjDefinition* def = selector->GetDefinition();
  const int16_t count = ObjDefFields::Word(*def, ObjDefFields::kTypeAttributeCount);
  // The folder owns these blocks, and GetTypeAttrBlock finds them by GUID; a definition with a
  // count of 0 gets none.
  if (count != 0) {
    m_typeAttrBlocks.push_back(
        std::make_unique<ObjectTypeAttrBlock>(static_cast<int32_t>(def->guid), count));
  }
}

// The bucket is the low byte of the GUID: 0x4004 goes to bucket 4, 0x0F0F to bucket 15. New
// selectors go to the front, so Find meets the later of two with the same GUID first. The GUID
// must not change while the selector is linked, or it would be sought in the wrong bucket.
void ObjectFolder::InsertSelector(ObjSelector* selector) {
  ObjSelector*& head = m_buckets[selector->GetGUID() & 0xFF];
  selector->SetBucketLink(head);
  head = selector;
}

// Compares pointers, not GUIDs, so the right one of two selectors with the same GUID is taken out.
// The selector is not deleted; false means it was not in its bucket.
bool ObjectFolder::UnlinkSelector(ObjSelector* selector) {
  ObjSelector*& head = m_buckets[selector->GetGUID() & 0xFF];
  ObjSelector* previous = nullptr;
  for (ObjSelector* s = head; s != nullptr; previous = s, s = s->GetBucketLink()) {
    if (s != selector) continue;
    if (previous != nullptr) {
      previous->SetBucketLink(s->GetBucketLink());
    } else {
      head = s->GetBucketLink();
    }
    s->SetBucketLink(nullptr);
    return true;
  }
  return false;
}

// Selectors go first, since DestroySelector releases their files through the allocator and
// build-file definitions lie in the image. The files, the allocator and then the resources follow.
// Pointers are cleared on the way, so the destructor can run this again after an explicit call.
void ObjectFolder::Destroy() {
  // The simulation's shutdown has released the global animation tables before this.
  for (ObjSelector*& head : m_buckets) {
    while (head != nullptr) {
      ObjSelector* selector = head;
      head = selector->GetBucketLink();
      DestroySelector(selector);
    }
  }
  m_namespaceSelectors.clear();
  if (m_fileAllocator != nullptr) {
    for (iResFile* file : m_entryFiles) m_fileAllocator->Release(file);
    if (m_globalFile != nullptr) m_fileAllocator->Release(m_globalFile);
  }
  m_entryFiles.clear();
  // These references are not released one by one; the allocator's destructor closes what is left.
  m_openedByID.clear();
  m_globalFile = nullptr;
  m_fileAllocator.reset();
  m_servicePersonTable = nullptr;
  if (m_creationDatabase != nullptr)
    _quickdataman.DelRef(m_creationDatabase, EResourceManager::kDelRefNormal);
  m_creationDatabase = nullptr;
  if (m_buildFile != nullptr) _binaryman.DelRef(m_buildFile, EResourceManager::kDelRefNormal);
  m_buildFile = nullptr;
  m_image = nullptr;
  m_imageSize = 0;
  m_entries = nullptr;
  m_entryCount = 0;
  if (m_objectsDatabase != nullptr)
    _quickdataman.DelRef(m_objectsDatabase, EResourceManager::kDelRefNormal);
  m_objectsDatabase = nullptr;
  m_typeAttrBlocks.clear();
  m_guid16Map.clear();
  m_templatePerson = nullptr;
  m_templateBaby = nullptr;
  fGlobalFileID = kNoNamespace;
  m_templatePersonNamespace = kNoNamespace;
  m_templateBabyNamespace = kNoNamespace;
  GlobalDispatch(kCommandCatalogueChanged, 0);
}

// The ID is the distance in bytes from the start of the image to the entry's name: a name at
// offset 0x120 gives 0x120. Without an entry, image or name it is kNoNamespace.
uint32_t ObjectFolder::GetNamespaceID(const ResFile* entry) const {
  if (entry == nullptr || m_image == nullptr || !entry->name) return kNoNamespace;
  return static_cast<uint32_t>(reinterpret_cast<const unsigned char*>(entry->name.get()) - m_image);
}

const ResFile* ObjectFolder::FindResFileByString(const char* name) const {
  if (name == nullptr) return nullptr;
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    if (ObjectFolderSameName(m_entries[i].GetName(), name)) return &m_entries[i];
  }
  return nullptr;
}

const ResFile* ObjectFolder::FindAResFileByNamespace(unsigned int namespaceID) const {
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    if (GetNamespaceID(&m_entries[i]) == namespaceID) return &m_entries[i];
  }
  return nullptr;
}

// The first call for a namespace takes one allocator reference and remembers the file; later calls
// add none, so callers must not release the result. A failed open is not remembered and is tried
// again next time.
iResFile* ObjectFolder::GetFileByID(unsigned int namespaceID) {
  if (namespaceID == kNoNamespace || m_fileAllocator == nullptr) return nullptr;
  if (namespaceID == fGlobalFileID) return m_globalFile;
  auto known = m_openedByID.find(namespaceID);
  if (known != m_openedByID.end()) return known->second;
  const ResFile* entry = FindAResFileByNamespace(namespaceID);
  iResFile* file = entry != nullptr ? m_fileAllocator->Get(entry) : nullptr;
  if (file != nullptr) m_openedByID[namespaceID] = file;
  return file;
}

// Opens the namespace's file as a side effect, because the entry is read back from the file.
unsigned int ObjectFolder::GetSemiGlobalID(unsigned int namespaceID) {
  iResFile* file = GetFileByID(namespaceID);
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry == nullptr || !entry->semiGlobal) return kNoNamespace;
  return GetNamespaceID(entry->semiGlobal.get());
}

NamespaceSelector* ObjectFolder::GetNamespaceSelector(unsigned int namespaceID) {
  if (namespaceID == kNoNamespace) return nullptr;
  // The slot is made and filled on first use. The folder owns the selector, so the pointer
  // returned lasts only until FlushNamespaceCaches or Destroy clears the map.
  std::unique_ptr<NamespaceSelector>& selector = m_namespaceSelectors[namespaceID];
  if (selector == nullptr) selector = std::make_unique<NamespaceSelector>(namespaceID);
  return selector.get();
}

void ObjectFolder::FlushNamespaceCaches() { m_namespaceSelectors.clear(); }

void ObjectFolder::ClearAllCaches() {
  FlushNamespaceCaches();
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    s->ResetAnimTables();
    s->DropTreeTable();
    s->DropFnTable();
  }
}

void ObjectFolder::DeleteSelectorAnimLists() {
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s))
    s->DestroyOwnAnimTables();
}

// ---- GUIDs ----

int ObjectFolder::GetGuidFromGuid16(short guid16) { return m_guid16Map[guid16]; }

// The key is only 16 bits wide, so two GUIDs can meet on one key; the last entered replaces the
// earlier.
void ObjectFolder::AddNewGuid(int guid, ObjSelector* selector) {
  m_guid16Map[GetGuid16FromGuid(guid)] = guid;
}

// Also true when another GUID has taken the same 16-bit key, since adding the new one would
// overwrite that map entry.
bool ObjectFolder::GuidAlreadyExists(int guid) const {
  return Find(guid) != nullptr || m_guid16Map.count(GetGuid16FromGuid(guid)) != 0;
}

// ---- Selectors ----

ObjSelector* ObjectFolder::Find(int guid) const {
  for (ObjSelector* s = m_buckets[guid & 0xFF]; s != nullptr; s = s->GetBucketLink()) {
    if (s->GetGUID() == guid) return s;
  }
  return nullptr;
}

// Moves the selector found to the front of its bucket, which shortens the next lookup. This
// changes the order GetNextSelector follows, so a walk under way could skip or repeat selectors;
// Find leaves the order alone.
ObjSelector* ObjectFolder::GetSelectorByGUID(int guid) {
  ObjSelector* found = Find(guid);
  ObjSelector*& head = m_buckets[guid & 0xFF];
  if (found != nullptr && found != head) {
    UnlinkSelector(found);
    found->SetBucketLink(head);
    head = found;
  }
  return found;
}

ObjSelector* ObjectFolder::GetSelectorByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (ObjectFolderSameName(s->GetName(), name)) return s;
  }
  return nullptr;
}

// Null starts at bucket 0; the last selector of bucket 4 leads on to the first one in bucket 5 or
// above. A selector must stay alive until its successor has been fetched.
ObjSelector* ObjectFolder::GetNextSelector(ObjSelector* selector) const {
  int bucket = 0;
  if (selector != nullptr) {
    const int guid = selector->GetGUID();
    // The selector itself in its bucket: a second selector of the same GUID (the build file may
    // hold one) would otherwise lead back to the first and the walk would never end.
    ObjSelector* at = m_buckets[guid & 0xFF];
    while (at != nullptr && at != selector) at = at->GetBucketLink();
    if (at == nullptr) at = Find(guid);
    if (at == nullptr) return nullptr;
    if (at->GetBucketLink() != nullptr) return at->GetBucketLink();
    bucket = (guid & 0xFF) + 1;
  }
  for (; bucket < kNumBuckets; ++bucket) {
    if (m_buckets[bucket] != nullptr) return m_buckets[bucket];
  }
  return nullptr;
}

int ObjectFolder::CountSelectors() const {
  int count = 0;
  for (ObjSelector* head : m_buckets) {
    for (ObjSelector* s = head; s != nullptr; s = s->GetBucketLink()) ++count;
  }
  return count;
}

const ObjectTypeAttrBlock* ObjectFolder::GetTypeAttrBlock(int guid) const {
  for (const auto& block : m_typeAttrBlocks) {
    if (block->GetGUID() == guid) return block.get();
  }
  return nullptr;
}

// ---- Multi-tile families ----

namespace {

// The selector's definition when it is part of a multi-tile group, else null.
const ObjDefinition* ObjectFolderGroupDef(const ObjSelector* selector) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  return def != nullptr && !ObjDefFields::IsSingleTile(*def) ? def : nullptr;
}

// Same namespace and same group ID as the definition.
bool ObjectFolderSameGroup(const ObjSelector* a, const ObjSelector* b, const ObjDefinition* def) {
  const ObjDefinition* other = b->GetDefinition();
  return other != nullptr && a->TestFromSameFile(b) &&
         ObjDefFields::Word(*other, ObjDefFields::kMultiTileGroup) ==
             ObjDefFields::Word(*def, ObjDefFields::kMultiTileGroup);
}

}  // namespace

// A selector that is single-tile, or has no definition or entry, is its own master. Otherwise the
// entry's first master definition decides, and the result is null if that definition has no
// selector, for example one left out by skip mode.
ObjSelector* ObjectFolder::GetMasterSelector(ObjSelector* selector) const {
  if (selector == nullptr) return nullptr;
  const ObjDefinition* def = selector->GetDefinition();
  if (def == nullptr || ObjDefFields::IsSingleTile(*def)) return selector;
  const ResFile* entry = selector->GetResFileData();
  if (entry == nullptr) return selector;
  for (const ObjDefinition& candidate : entry->definitions) {
    if (ObjDefFields::IsMasterObject(candidate)) return Find(candidate.guid);
  }
  return selector;
}

// Null for single-tile objects. A group member with a nonzero lead word wins; without one, the
// part at tile (0, 0) with key 0 is returned.
ObjSelector* ObjectFolder::GetLeadSelector(ObjSelector* selector) const {
  const ObjDefinition* def = ObjectFolderGroupDef(selector);
  if (def == nullptr) return nullptr;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (ObjectFolderSameGroup(selector, s, def) &&
        ObjDefFields::Word(*s->GetDefinition(), ObjDefFields::kLeadWord) != 0) {
      return s;
    }
  }
  return GetSubTileSelector(selector, 0, 0, 0);
}

// The position is packed by GetSubIndex and compared with the stored word, and the key tells apart
// parts that share a tile.
ObjSelector* ObjectFolder::GetSubTileSelector(ObjSelector* selector, int x, int y, int key) const {
  const ObjDefinition* def = ObjectFolderGroupDef(selector);
  if (def == nullptr || x < 0 || y < 0) return nullptr;
  const int16_t index = ObjDefFields::GetSubIndex(x, y);
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (!ObjectFolderSameGroup(selector, s, def)) continue;
    const ObjDefinition& other = *s->GetDefinition();
    if (ObjDefFields::Word(other, ObjDefFields::kSubIndex) == index &&
        ObjDefFields::Word(other, ObjDefFields::kSubGroupKey) == key) {
      return s;
    }
  }
  return nullptr;
}

// n counts from 0 in walk order, leaving out masters: with n = 1 the first match lowers n to 0 and
// the second is returned. The numbering can change when GetSelectorByGUID reorders a bucket.
ObjSelector* ObjectFolder::GetNthSubSelector(ObjSelector* selector, int n) const {
  const ObjDefinition* def = ObjectFolderGroupDef(selector);
  if (def == nullptr) return nullptr;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (!ObjectFolderSameGroup(selector, s, def) ||
        ObjDefFields::IsMasterObject(*s->GetDefinition())) {
      continue;
    }
    if (n-- == 0) return s;
  }
  return nullptr;
}

// Only parts with a data set count, so a group that has none gives true. A null selector or
// definition gives false.
bool ObjectFolder::AllPartsPreloaded(const ObjSelector* selector) const {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (def == nullptr) return false;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (ObjectFolderSameGroup(selector, s, def) &&
        ObjDefFields::DataSet(*s->GetDefinition()) != nullptr && !s->GetPreloadedFlag()) {
      return false;
    }
  }
  return true;
}

// ---- Files, tree tables and data ----

iResFile* ObjectFolder::OpenResFile(ObjSelector* selector) {
  if (selector == nullptr || m_fileAllocator == nullptr) return nullptr;
  // The new reference is taken before the old one is released. For the same file a count of 1 goes
  // to 2 and back to 1; the other order could close the file and open it again.
  iResFile* file = m_fileAllocator->Get(selector->GetResFileData());
  // A reference held already goes back: the selector keeps one.
  if (selector->GetOpenFile() != nullptr) m_fileAllocator->Release(selector->GetOpenFile());
  selector->SetFile(file);
  return file;
}

void ObjectFolder::ReleaseSelectorFile(ObjSelector* selector) {
  if (selector->GetOpenFile() != nullptr && m_fileAllocator != nullptr)
    m_fileAllocator->Release(selector->GetOpenFile());
  selector->SetFile(nullptr);
}

// Tries the selector's own namespace first, then its semi-global one, and does not replace a table
// already held. A tree table ID of 0 means there is nothing to load.
void ObjectFolder::GetTreeTable(ObjSelector* selector) {
  if (selector == nullptr) return;
  const short id = selector->GetEffectiveTreeTableID();
  if (id == 0) return;
  ConsoleAutoRefCount<ITreeTable> table;
  if (!GetSmartDataFactory()->CreateObject(kIID_ITreeTable, selector->GetNamespaceID(),
                                           table.AsPPVoidParam())) {
    return;
  }
  // The ID is signed here but unsigned in the data ID: -1 becomes 0xFFFF.
  const uint16_t resourceID = static_cast<uint16_t>(id);
  if (table->LoadFromDataID(ObjectDataID(selector->GetNamespaceID(), resourceID))) {
    if (selector->GetHeldTreeTable() == nullptr) selector->SetTreeTable(table);
    return;
  }
  if (table->LoadFromDataID(ObjectDataID(selector->GetSemiNamespaceID(), resourceID)) &&
      selector->GetHeldTreeTable() == nullptr) {
    selector->SetTreeTable(table);
    for (int i = 0; i < table->CountEntries(); ++i) table->GetNthEntry(i);
  }
}

// Until UnloadData clears the request flag, further calls return at once. The request does not
// mark the selector preloaded; CompleteDataRequests does so later, and only if the file is open.
void ObjectFolder::forceDataPreload(ObjSelector* selector, bool flag) {
  if (selector == nullptr || selector->GetDataRequested()) return;
  // PENDING(deterministic selector preload): EGlobal::LoadSelectorData(selector, flag) loads the
  // data in the background through the person data manager and marks the selector preloaded.
  // Routed there, two runs of a household in one process saved different bytes: the manager runs
  // the oldest request it keeps, and a request a loader run never served stays kept, so a later
  // run's callback may take it. Until its requests are matched one to one, the data is only asked
  // for here.
  selector->SetDataRequested(true);
  if (selector->GetOpenFile() == nullptr) OpenResFile(selector);
}

void ObjectFolder::CompleteDataRequests() {
  // The data requested above is read from the catalogue already in memory when the file opens;
  // until the background load (the marker above) answers each request, a request counts as
  // served at the simulator's next tick (without it a tree that makes an object of a drawn
  // definition waited for ever).
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s))
    if (s->GetDataRequested() && !s->GetPreloadedFlag() && s->GetOpenFile() != nullptr)
      s->SetPreloaded(true);
}

// A caller can repeat this until it gives true, because a request already made is not made again.
// A null selector gives true, as there is nothing to wait for.
bool ObjectFolder::ForceDataPreload(ObjSelector* selector, bool flag) {
  const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
  if (selector == nullptr) return true;
  if (def == nullptr) return selector->IsPreloaded();
  if (ObjDefFields::DataSet(*def) != nullptr) {
    forceDataPreload(selector, flag);
    return selector->IsPreloaded();
  }
  // A group master whose parts carry the data.
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (ObjectFolderSameGroup(selector, s, def) &&
        ObjDefFields::DataSet(*s->GetDefinition()) != nullptr) {
      forceDataPreload(s, flag);
    }
  }
  return AllPartsPreloaded(selector);
}

// Each call needs a matching DeletingInstance, which unloads the data when the count returns to 0.
void ObjectFolder::CreatingInstance(ObjSelector* selector) {
  if (selector == nullptr) return;
  const ObjDefinition* def = selector->GetDefinition();
  if (!selector->GetPreloadedFlag() && def != nullptr && ObjDefFields::DataSet(*def) != nullptr)
    forceDataPreload(selector, true);
  selector->SetInstanceCount(selector->GetInstanceCount() + 1);
}

void ObjectFolder::DeletingInstance(ObjSelector* selector) {
  if (selector == nullptr) return;
  // The count is read before it is lowered: going from 1 to 0 unloads the data, going from 2 to 1
  // does not.
  const int count = selector->GetInstanceCount();
  selector->SetInstanceCount(count - 1);
  if (count == 1) UnloadData(selector);
}

// The selector stays in the catalogue, and clearing the request flag lets forceDataPreload open
// the file again for a later instance.
void ObjectFolder::UnloadData(ObjSelector* selector) {
  if (selector == nullptr) return;
  selector->DropTreeTable();
  selector->DestroyCatalogResource();
  selector->DropFnTable();
  ReleaseSelectorFile(selector);
  // PENDING(deterministic selector preload): EGlobal::UnloadSelectorData(selector), with the
  // load above.
  if (selector->GetDataRequested()) {
    selector->SetDataRequested(false);
    selector->SetPreloaded(false);
  }
}

// Selectors from user objects are passed over even without instances. UnloadData does not unlink,
// so the walk can go on from the same selector.
void ObjectFolder::FreeUnusedData() {
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (s->GetInstanceCount() == 0 && !s->FromUserObject()) UnloadData(s);
  }
}

// The caller must unlink the selector first, or its bucket would keep a pointer to deleted memory.
// The allocator must still exist so that the file's reference can be returned.
void ObjectFolder::DestroySelector(ObjSelector* selector) {
  if (selector == nullptr) return;
  if (selector->GetDataRequested()) selector->SetDataRequested(false);
  selector->DropTreeTable();
  selector->DestroyOwnAnimTables();
  ReleaseSelectorFile(selector);
  selector->SetBehavior(nullptr, nullptr);
  selector->SetServiceNPC(nullptr);
  selector->GetDefinitionHolder().Reset();
  selector->DestroyCatalogResource();
  selector->DropFnTable();
  selector->FreeUserNames();
  selector->DestroyThumbnail();
  ReleasePersonDescription(selector);
  delete selector;
}

// ---- Persons made by the player ----

ObjSelector* ObjectFolder::AddUserSelector(int guid, short id, bool baby) {
  // GUID 0 and a GUID already linked are refused, so a new person cannot hide an existing
  // selector.
  if (guid == 0 || Find(guid) != nullptr) return nullptr;
  const ObjDefinition* source = baby ? m_templateBaby : m_templatePerson;
  if (source == nullptr) return nullptr;
  auto* def = new ObjDefinition;
  // Only the fields before link are copied as bytes. The link depends on where the record lies, so
  // it is set anew for the copy.
  std::memcpy(static_cast<void*>(def), source, offsetof(ObjDefinition, link));
  // The data-set record stays with the image; a copy too far from it to be reached has none.
  def->link.Set(source->link.get());
  def->guid = guid;
  def->definitionID = id;
  auto* selector = new ObjSelector;
  // The true makes the holder own the copy, which is freed when DestroySelector resets the holder.
  selector->GetDefinitionHolder().SetObjDefinition(def, true);
  selector->SetFolder(this);
  const uint32_t ns = baby ? m_templateBabyNamespace : m_templatePersonNamespace;
  iResFile* file = GetFileByID(ns);
  selector->SetResFileData(file != nullptr ? static_cast<const ResFile*>(file->GetResFileData())
                                           : nullptr);
  selector->SetNamespaceID(ns);
  selector->SetSemiNamespaceID(GetSemiGlobalID(ns));
  selector->SetName(gTemplateUserName);
  selector->SetPath(baby ? gTemplateBabyName : gTemplatePersonName);
  selector->SetDefID(kUserDefID);
  selector->SetLocation(ObjSelector::kUserMade);
  FinishSelector(selector);
  if (baby) selector->SetServiceNPC(GetServicePersonRow(gNPCTable_BabyRowName));
  InsertSelector(selector);
  return selector;
}

ObjSelector* ObjectFolder::CreateNewUserSelector(bool baby) {
  const int guid = StubObject::MakeNewGUID();
  // The ID is raised before the attempt, so a failure uses it up: from 5, a failed call takes 6
  // and the next person gets 7.
  ++m_highestUserID;
  ObjSelector* selector = AddUserSelector(guid, m_highestUserID, baby);
  if (selector == nullptr) return nullptr;
  selector->SetUserMadePerson(true);
  // A new person description of species 0 (an adult male), which the selector owns.
  const PersonDescriptionService& descriptions = GetPersonDescriptionService();
  if (HasPersonDescriptionService())
    AdoptPersonDescription(selector, descriptions.create(0));
  return selector;
}

bool ObjectFolder::RemoveSelector(ObjSelector* selector, bool broadcast) {
  if (selector == nullptr || GetSelectorByGUID(selector->GetGUID()) == nullptr) return false;
  // Listeners are told while the selector is still linked, so they can look it up by the GUID
  // sent. Afterwards the caller's pointer is dead.
  GlobalDispatch(kCommandSelectorRemoved, selector->GetGUID());
  if (broadcast) GlobalDispatch(kCommandCatalogueChanged, 0);
  UnlinkSelector(selector);
  DestroySelector(selector);
  return true;
}

void ObjectFolder::DeleteUserSelectors() {
  // The selectors are gathered first, since deleting one during the walk would leave
  // GetNextSelector with a dead pointer. Unlike RemoveSelector, this sends no commands.
  std::vector<ObjSelector*> made;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (s->FromUserObject()) made.push_back(s);
  }
  for (ObjSelector* s : made) {
    UnlinkSelector(s);
    DestroySelector(s);
  }
}
