#include "game/simulator/objects/ObjectFolder.h"

#include "engine/resource/EBinaryManager.h"
#include "engine/resource/EQueltTreeSetMan.h"
#include "engine/resource/ERBinary.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/utility/StackString.h"
#include "game/simulator/files/QuickResFile.h"
#include "game/simulator/objects/NamespaceSelector.h"
#include "game/simulator/objects/ResFile.h"
#include "platform/os/os.h"

namespace {

ObjectFolder* s_objectFolder = nullptr;

// Text equality without regard to ASCII case.
bool ObjectFolderSameName(const char* a, const char* b) {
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
uint32_t ObjectFolder::fGlobalFileID = ObjectFolder::kNoNamespace;

ObjectFolder* GetObjectFolder() { return s_objectFolder; }

// ---- FileAllocator ----

template <class T>
iResFile* FileAllocator<T>::Get(const ResFile* entry) {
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
  if (file == nullptr || !m_files.ReleaseRef(file)) return false;
  if (file->ValidFile()) file->Close();
  delete file;
  return true;
}

template <class T>
FileAllocator<T>::~FileAllocator() {
  for (iResFile* file : m_files.TakeAll()) {
    if (file->ValidFile()) file->Close();
    delete file;
  }
}

template class FileAllocator<QuickResFile>;

// ---- ObjectFolder ----

ObjectFolder::ObjectFolder() {
  if (s_objectFolder == nullptr) s_objectFolder = this;
}

ObjectFolder::~ObjectFolder() {
  Destroy();
  if (s_objectFolder == this) s_objectFolder = nullptr;
}

void ObjectFolder::Init(const char* root, bool skip) {
  m_fileAllocator = std::make_unique<QuickFileAllocator>();
  m_skip = skip;
  LoadDatabase();
}

void ObjectFolder::LoadDatabase() {
  // Every tree set stays loaded.
  _quelttreesetman.AddRefAll();
  // PENDING(ObjectFolder): the databases "TUKSOBJECTS" and "CREATEATUK" and the "Tuk::NPC" table.
  EResource* resource = _binaryman.AddRef(kObjectDefBuildFileName, nullptr, 0);
  if (resource == nullptr) return;
  m_buildFile = static_cast<ERBinary*>(resource);
  void* payload = ERQuickdata::FixupExQuickdataBin(m_buildFile);
  const ResFile* entries = nullptr;
  uint32_t count = 0;
  if (payload == nullptr ||
      !ResFile::CheckImage(m_buildFile->GetData(), m_buildFile->GetDataSize(), &entries, &count)) {
    // A build file that does not check out is dropped whole.
    _binaryman.DelRef(m_buildFile, EResourceManager::kDelRefNormal);
    m_buildFile = nullptr;
    return;
  }
  m_image = static_cast<const unsigned char*>(m_buildFile->GetData());
  m_entries = entries;
  m_entryCount = count;

  const ResFile* global = FindResFileByString("global");
  const ResFile* person = FindResFileByString(gTemplatePersonName);
  const ResFile* baby = FindResFileByString(gTemplateBabyName);
  if (global == nullptr || person == nullptr || baby == nullptr) return;
  fGlobalFileID = GetNamespaceID(global);
  m_globalFile = m_fileAllocator->Get(global);
  m_templatePersonNamespace = GetNamespaceID(person);
  // Every entry's file, one reference each, as the selectors of its definitions hold it.
  // PENDING(ObjectFolder): the selectors of the definitions and the template definitions.
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    iResFile* file = m_fileAllocator->Get(&m_entries[i]);
    if (file != nullptr) m_entryFiles.push_back(file);
  }
  m_templateBabyNamespace = GetNamespaceID(baby);
}

void ObjectFolder::Destroy() {
  m_namespaceSelectors.clear();
  if (m_fileAllocator != nullptr) {
    for (iResFile* file : m_entryFiles) m_fileAllocator->Release(file);
    if (m_globalFile != nullptr) m_fileAllocator->Release(m_globalFile);
  }
  m_entryFiles.clear();
  m_openedByID.clear();
  m_globalFile = nullptr;
  m_fileAllocator.reset();
  if (m_buildFile != nullptr) _binaryman.DelRef(m_buildFile, EResourceManager::kDelRefNormal);
  m_buildFile = nullptr;
  m_image = nullptr;
  m_entries = nullptr;
  m_entryCount = 0;
  m_guid16Map.clear();
  fGlobalFileID = kNoNamespace;
  m_templatePersonNamespace = kNoNamespace;
  m_templateBabyNamespace = kNoNamespace;
}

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

unsigned int ObjectFolder::GetSemiGlobalID(unsigned int namespaceID) {
  iResFile* file = GetFileByID(namespaceID);
  const auto* entry =
      file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
  if (entry == nullptr || !entry->semiGlobal) return kNoNamespace;
  return GetNamespaceID(entry->semiGlobal.get());
}

NamespaceSelector* ObjectFolder::GetNamespaceSelector(unsigned int namespaceID) {
  if (namespaceID == kNoNamespace) return nullptr;
  std::unique_ptr<NamespaceSelector>& selector = m_namespaceSelectors[namespaceID];
  if (selector == nullptr) selector = std::make_unique<NamespaceSelector>(namespaceID);
  return selector.get();
}

void ObjectFolder::FlushNamespaceCaches() { m_namespaceSelectors.clear(); }

void ObjectFolder::ClearAllCaches() {
  FlushNamespaceCaches();
  // PENDING(ObjSelector): each selector's animation tables, tree table and function table.
}

int ObjectFolder::GetGuidFromGuid16(short guid16) { return m_guid16Map[guid16]; }

void ObjectFolder::AddNewGuid(int guid, void* selector) {
  m_guid16Map[GetGuid16FromGuid(guid)] = guid;
}

bool ObjectFolder::GuidAlreadyExists(int guid) const {
  // PENDING(ObjectFolder): a selector with the GUID also makes it known.
  return m_guid16Map.count(GetGuid16FromGuid(guid)) != 0;
}
