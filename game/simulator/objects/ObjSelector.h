// One object definition of the catalogue: everything the game knows about a kind of object before
// any instance exists. A selector comes from a definition record of the build file (location 0) or
// is made for a person the player created (location 1, owning a copy of a template's record). The
// catalogue (ObjectFolder) fills, owns and destroys every selector; the function table and the tree
// table are loaded on first use and dropped again when the last instance goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/simulator/objects/IConsoleUnknown.h"
#include "game/simulator/objects/ObjFnTable.h"
#include "game/simulator/objects/ObjectDataObjDefinition.h"

class AnimTable;
class BString2;
class RuqTukDescription;
class Behavior;
class ERShader;
class EString;
class ETexture;
class CatalogResource;
class cXPerson;
class ITreeTable;
class Language;
class ObjectFolder;
class ObjectTypeAttrBlock;
class StringBuffer;
class iResFile;
struct ObjDefinition;
struct ResFile;

class ObjSelector {
 public:
  static constexpr int kNumAnimTables = 8;
  static constexpr uint32_t kNoNamespace = 0xFFFFFFFFu;
  enum Location { kFromBuildFile = 0, kUserMade = 1 };

  ObjSelector();
  // Frees what the selector owns (the catalogue releases its files and data first).
  ~ObjSelector();
  ObjSelector(const ObjSelector&) = delete;
  ObjSelector& operator=(const ObjSelector&) = delete;

  // ---- Identity and definition ----
  const ObjDefinition* GetDefinition() const { return m_definition.GetData(); }
  ObjectDataObjDefinition& GetDefinitionHolder() { return m_definition; }
  // The definition's GUID; 0 without definition.
  int32_t GetGUID() const;
  // The definition ID of the flags word (bits 16-31).
  short GetDefID() const { return static_cast<short>(m_flags >> 16); }
  void SetDefID(short id);
  int GetLocation() const { return static_cast<int>((m_flags >> 2) & 3u); }
  void SetLocation(int location);
  bool GetNeedsReset() const { return (m_flags & 2u) != 0; }
  void SetNeedsReset(bool on) { m_flags = on ? (m_flags | 2u) : (m_flags & ~2u); }

  const char* GetName() const { return m_name.c_str(); }
  void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
  const char* GetPath() const { return m_path; }
  void SetPath(const char* path) { m_path = path; }
  // The file-name part of the path (after the last '/' or '\\').
  void GetShortFilename(StringBuffer* out) const;

  const ResFile* GetResFileData() const { return m_resFile; }
  void SetResFileData(const ResFile* entry) { m_resFile = entry; }
  uint32_t GetNamespaceID() const { return m_namespaceID; }
  uint32_t GetSemiNamespaceID() const { return m_semiNamespaceID; }
  void SetNamespaceID(uint32_t id) { m_namespaceID = id; }
  void SetSemiNamespaceID(uint32_t id) { m_semiNamespaceID = id; }
  ObjectFolder* GetFolder() const { return m_folder; }
  void SetFolder(ObjectFolder* folder) { m_folder = folder; }
  Behavior* GetBehavior() const { return m_behavior; }
  // Holds the behaviour (one reference) and the language made for this selector.
  void SetBehavior(Behavior* behavior, std::unique_ptr<Language> language);

  bool GetIsPerson() const;
  // A multi-tile definition that is not the group's master.
  bool GetIsMultiTileSubObject() const;
  bool TestFromSameFile(const ObjSelector* other) const {
    return other != nullptr && other->m_namespaceID == m_namespaceID;
  }
  // The catalogue's master of the selector's group, asked once and cached.
  ObjSelector* GetMasterSelector();
  // The definition's tree-table ID when 0 or more; the master's for -1; 0 for other negatives.
  short GetEffectiveTreeTableID();

  // The open resource file, opened through the catalogue on first use.
  iResFile* GetFile();
  iResFile* GetOpenFile() const { return m_file; }
  void SetFile(iResFile* file) { m_file = file; }

  // ---- Data loaded on demand ----
  // The entry-point table: loaded from the namespace by the definition ID, else built from the
  // global init and main trees.
  ObjFnTable* GetFnTable();
  void DropFnTable() { m_fnTable = nullptr; }
  // Cumulative versions of the init and main trees (entry points 0 and 1), computed once.
  int GetInitTreeVersion();
  int GetMainTreeVersion();
  // The tree table, loaded through the catalogue when none is held; may be null.
  ITreeTable* GetTreeTable();
  ITreeTable* GetHeldTreeTable() const { return m_treeTable; }
  void SetTreeTable(ITreeTable* table);
  void DropTreeTable();

  // Animation tables 129 + index of the own and the semi-global namespace, loaded on first use; a
  // table that does not load is retried on the next call.
  AnimTable* GetAnimTable(int index);
  AnimTable* GetSemiAnimTable(int index);
  static int GetNewAnimTableIndex(int tukType);
  void ResetAnimTables();
  void DestroyOwnAnimTables();

  // The catalogue texts: the first type attribute for an object of type 1 whose first attribute is
  // 2000-2063, else the definition's catalogue ID.
  CatalogResource* GetSelectorCatalogResource();
  CatalogResource* GetSelectorCatalogResource(short id);
  CatalogResource* GetCachedSelectorCatalogResource() const { return m_catalog; }
  // Forgets the cached resource without destroying it.
  void ClearCachedSelectorCatalogResource() { m_catalog = nullptr; }
  void DestroyCatalogResource();
  // The texts of the master selector's catalogue resource; null without them.
  const unsigned short* GetSelectorCatalogName(bool flag);
  const unsigned short* GetSelectorCatalogDescription(bool flag);

  // The attributes of the catalogue's type-attribute block for this definition.
  int CountTypeAttributes() const;
  const int16_t* GetTypeAttributes() const;

  // ---- Persons and user data ----
  bool FromUserObject() const { return m_userMadePerson; }
  void SetUserMadePerson(bool on) { m_userMadePerson = on; }
  const BString2& GetUserName() const;
  const BString2& GetUserLastName() const;
  void SetUserName(const BString2& name);
  void SetUserLastName(const BString2& name);
  // The first name, and " " and the last name when one is stored.
  void GetUserFullName(BString2& out) const;
  void FreeUserNames();

  // Whether the neighbourhood deletes objects of this selector when their family is evicted
  // (HoodManager::ShouldObjectBeDeletedOnEvict, installed by the game in sDeletedByEvict; none:
  // false).
  bool IsDeletedByEvict() const {
    return sDeletedByEvict != nullptr && sDeletedByEvict(const_cast<ObjSelector*>(this));
  }
  static inline bool (*sDeletedByEvict)(ObjSelector* selector) = nullptr;

  // The row of the creation database's service-person table, or null for ordinary objects.
  const void* GetServiceNPC() const { return m_servicePerson; }
  void SetServiceNPC(const void* row) { m_servicePerson = row; }
  // The live person made from this selector: set as the person is made, cleared as it goes.
  cXPerson* GetSimulatorPerson() const { return m_simulatorPerson; }
  void SetSimulatorPerson(cXPerson* person) { m_simulatorPerson = person; }
  // The person description of a person's selector, or null. SetTukDescription only points at it;
  // the catalogue gives a selector a description it owns through AdoptPersonDescription, which
  // destroys it when it is replaced or the selector goes.
  RuqTukDescription* GetTukDescription() const { return m_tukDescription; }
  void SetTukDescription(RuqTukDescription* description) { m_tukDescription = description; }

  // The skin's symbol name: "<GUID in 8 hex digits>_npc" with the flag, else "<first>_<last>"
  // (each name cut to 32 8-bit characters); made a legal symbol name.
  void GetSkinName(EString& out, bool npc) const;
  // The picture shader: for a person, its service row's portrait while it holds no picture, else
  // the GUID when a person description exists (0 without); for other objects the data-set
  // record's, 0 without one.
  uint32_t GetShaderId() const;
  // No person has a shader of its own.
  static uint32_t GetNpcShaderId(int, const void*, bool) { return 0; }

  // ---- Picture ----
  // Shows the texture as the selector's picture: nothing when the held picture already shows it;
  // otherwise the held shader (made on first use) becomes a one-pass shader of the texture and
  // owns it.
  void SetThumbnail(ETexture* texture);
  // Shows a copy of the shader's picture: when its first pass has an 8-bit texture with a 32-bit
  // palette, a new texture of the same definition gets its pixels and palette and is shown as
  // above; nothing otherwise, or when the copy cannot be made. The shader is not kept.
  void SetThumbnail(ERShader* shader);
  // The texture the held picture shows, or null.
  ETexture* GetThumbnailTexture() const;
  // The held picture with one more reference, which the caller gives back; null without one.
  ERShader* GetThumbnail() const;
  // Releases the held picture.
  void DestroyThumbnail();
  // Finds a picture when none is held: a baby's shared picture by sex; else, for a person with a
  // description, a portrait from the live person's render instance when its model is loaded, or
  // the shared "NPC_BIGTHUMB_GENERIC" picture, or the empty thumbnail. Then gives the held picture
  // in *out with one more reference (the caller gives it back): true, or false with null.
  bool GetThumbnail(ERShader** out);
  // The same picture.
  bool GetBigThumbnail(ERShader** out) { return GetThumbnail(out); }

  // What the selector asks of the live person it made; the persons' library and the world answer
  // them, and the game installs them at start-up. Unset, a live person is neither a baby nor
  // able to render a portrait.
  struct PersonPictureLinks {
    bool (*isBaby)(const cXPerson* person) = nullptr;
    bool (*isFemale)(const cXPerson* person) = nullptr;
    // Asks the person's render instance to render its portrait into this selector's picture;
    // false when the instance has no loaded model.
    bool (*renderPortrait)(cXPerson* person) = nullptr;
  };
  static PersonPictureLinks sPersonPictureLinks;

  // ---- Catalogue bookkeeping ----
  int GetInstanceCount() const { return m_instanceCount; }
  void SetInstanceCount(int count) { m_instanceCount = count; }
  short GetSaveNumber() const { return m_saveNumber; }
  void SetSaveNumber(short n) { m_saveNumber = n; }
  bool GetDataRequested() const { return m_dataRequested != 0; }
  void SetDataRequested(bool on) { m_dataRequested = on ? 1 : 0; }
  bool GetPreloadedFlag() const { return m_preloaded != 0; }
  void SetPreloaded(bool on) { m_preloaded = on ? 1 : 0; }
  // Preloaded: its own flag with a data-set record; without one (a group master whose parts
  // carry the data), every same-file part of the group with a data-set record is.
  bool IsPreloaded();

  // The selector list's chain.
  ObjSelector* GetBucketLink() const { return m_bucketLink; }
  void SetBucketLink(ObjSelector* next) { m_bucketLink = next; }

 private:
  CatalogResource* GetMasterCatalogResource();
  const ObjectTypeAttrBlock* GetTypeAttrBlock() const;

  ObjSelector* m_bucketLink = nullptr;
  int m_instanceCount = 0;
  iResFile* m_file = nullptr;
  uint32_t m_namespaceID = kNoNamespace;
  uint32_t m_semiNamespaceID = kNoNamespace;
  ConsoleAutoRefCount<Behavior> m_behavior;
  std::unique_ptr<Language> m_language;
  std::string m_name;
  const char* m_path = nullptr;
  ObjectDataObjDefinition m_definition;
  ConsoleAutoRefCount<ITreeTable> m_treeTable;
  AnimTable* m_animTables[kNumAnimTables] = {};
  AnimTable* m_semiAnimTables[kNumAnimTables] = {};
  ObjectFolder* m_folder = nullptr;
  const ResFile* m_resFile = nullptr;
  ObjSelector* m_masterSelector = nullptr;
  ConsoleAutoRefCount<ObjFnTable> m_fnTable;
  short m_saveNumber = 0;
  int m_initTreeVersion = -1;
  int m_mainTreeVersion = -1;
  // Bits 16-31 definition ID, bits 2-3 location, bit 1 needs reset.
  uint32_t m_flags;
  CatalogResource* m_catalog = nullptr;
  ERShader* m_thumbnail = nullptr;  // one reference held
  std::unique_ptr<BString2> m_userFirstName;
  std::unique_ptr<BString2> m_userLastName;
  bool m_userMadePerson = false;
  const void* m_servicePerson = nullptr;
  cXPerson* m_simulatorPerson = nullptr;
  RuqTukDescription* m_tukDescription = nullptr;
  int m_dataRequested = 0;
  int m_preloaded = 0;
};
