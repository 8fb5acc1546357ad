// The object catalogue: the build file's entries (one object resource file, or namespace, each),
// their quick resource files opened on demand and counted, the 16-bit GUID map, and one namespace
// selector per namespace with the caches of its object data.
//
// A namespace is named by its ID: the offset of its entry's name text in the build file's image,
// unique per entry and stable while the build file is loaded, never saved; -1 (all bits set) is
// no namespace. The global entry's ID is `ObjectFolder::fGlobalFileID`.
//
// PENDING(ObjectFolder): the object selectors (one per definition, the selector list and its
// lookups, multi-tile families, user-made persons, tree tables of selectors, data preloads), the
// quick-data databases "TUKSOBJECTS" and "CREATEATUK" with the service-person table, the skill
// lookup, the template definitions, the save-file numbering and the global commands 137 and 149.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/simulator/files/FileList.h"

class ERBinary;
class NamespaceSelector;
class QuickResFile;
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

extern const char* const gTemplatePersonName;  // "template_person"
extern const char* const gTemplateBabyName;    // "pvn7_baby"

class ObjectFolder {
 public:
  static constexpr uint32_t kNoNamespace = 0xFFFFFFFFu;
  static const char* const kObjectDefBuildFileName;
  // The global entry's namespace ID; -1 until loaded.
  static uint32_t fGlobalFileID;
  static uint32_t GetGlobNamespaceID() { return fGlobalFileID; }

  // The first folder made becomes the one GetObjectFolder answers until it is destroyed.
  ObjectFolder();
  ~ObjectFolder();
  ObjectFolder(const ObjectFolder&) = delete;
  ObjectFolder& operator=(const ObjectFolder&) = delete;

  // Makes the file allocator and loads the build file; the game calls it once with "./" and true.
  // No file is opened through `root`.
  void Init(const char* root, bool skip);
  // Releases every file and the build file and forgets the entries.
  void Destroy();
  // References the build file and takes its entries; stops at the first missing or bad item,
  // leaving what was loaded so far.
  void LoadDatabase();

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
  void AddNewGuid(int guid, void* selector);
  bool GuidAlreadyExists(int guid) const;

 private:
  std::unique_ptr<QuickFileAllocator> m_fileAllocator;
  iResFile* m_globalFile = nullptr;
  ERBinary* m_buildFile = nullptr;
  const unsigned char* m_image = nullptr;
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
};

// The catalogue, or null before it is made.
ObjectFolder* GetObjectFolder();
