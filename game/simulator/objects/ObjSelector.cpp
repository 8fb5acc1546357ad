/*
 * Holds what the simulator knows about one object definition and fetches the costly parts on first
 * use: picture, file, entry points, trees, animation tables and catalogue texts. Most getters test
 * a cached member, fill it through the folder or a factory, and return it, so null usually means
 * "not fetched yet" and a failed fetch is tried again on the next call. A part of a multi-tile
 * group turns to its master selector for catalogue texts and, where its own word says so, for the
 * tree table ID.
 */
#include "game/simulator/objects/ObjSelector.h"

#include <cstring>

#include "base/EString.h"
#include "base/StringFunctions.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETexture.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/TextureUtils.h"
#include "engine/utility/StringBuffer.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/objects/AnimTable.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/CatalogResource.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/NPC.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ThumbnailLoader.h"
#include "game/simulator/objects/TreeTable.h"

namespace {

// Animation table i is the resource 129 + i of its namespace, so index 6 loads 135.
constexpr short kFirstAnimTableID = 129;
// The save file's resource type of a person's picture.
constexpr uint32_t kThumbnailTag = MakeReconTag('t', 'h', 'm', 'b');
// The name of a picture copied from a shader's.
constexpr const char* kCopiedThumbnailName = "*selectorthumbnail*";
constexpr int kObjectTypeOrdinary = 1;
constexpr int kFirstCatalogAttribute = 2000;
constexpr int kLastCatalogAttribute = 2063;

// One shared empty string, so that the name getters can return a reference even when no name is
// set.
const BString2& ObjSelectorEmptyName() {
  static const BString2 s_empty;
  return s_empty;
}

}  // namespace

// The upper half of the flags is the definition ID, which starts as -1 (0xFFFF); the lower half
// starts clear.
ObjSelector::ObjSelector() : m_flags(0xFFFF0000u) {}

ObjSelector::~ObjSelector() {
  ResetAnimTables();
  DestroyCatalogResource();
  DestroyThumbnail();
}

void ObjSelector::SetThumbnail(ETexture* texture) {
  // Setting the texture already shown changes nothing. A null texture does not stop here and goes
  // on to the shader.
  if (texture != nullptr && GetThumbnailTexture() == texture) return;
  if (m_thumbnail == nullptr) m_thumbnail = new ERShader();  // made holding one reference
  m_thumbnail->CreateEShaderForTexture(texture);
}

// Gives the selector its own copy of the texture in the shader's first pass. Only textures with
// 32-bit palette entries are copied; on any failure the present picture stays.
void ObjSelector::SetThumbnail(ERShader* shader) {
  const ERTexture* pass = shader != nullptr && shader->GetPassTextureCount() > 0
                              ? shader->GetRTextureForRenderPass(0)
                              : nullptr;
  ETexture* source = pass != nullptr ? pass->GetTexture() : nullptr;
  if (source == nullptr || source->GetBitsPerPaletteEntry() != 32 || _pGfx == nullptr) return;
  ETextureDef def = source->GetDef();
  // The definition is a local copy, so the new name does not touch the source texture.
  def.m_name = kCopiedThumbnailName;
  ETexture* copy = _pGfx->CreateTexture(def, false);
  if (copy == nullptr) return;
  if (!TextureUtils::CopyTexture8To8(source, copy)) {
    // Nothing else refers to the copy yet, so it must be destroyed here.
    _pGfx->Destroy(copy);
    return;
  }
  SetThumbnail(copy);
}

ETexture* ObjSelector::GetThumbnailTexture() const {
  const ERTexture* pass = m_thumbnail != nullptr && m_thumbnail->GetPassTextureCount() > 0
                              ? m_thumbnail->GetRTextureForRenderPass(0)
                              : nullptr;
  return pass != nullptr ? pass->GetTexture() : nullptr;
}

// Adds a reference for the caller, who has to release it. Unlike the overload below, it does not
// look for a picture when there is none.
ERShader* ObjSelector::GetThumbnail() const {
  if (m_thumbnail == nullptr) return nullptr;
  m_thumbnail->AddRef();
  return m_thumbnail;
}

ObjSelector::PersonPictureLinks ObjSelector::sPersonPictureLinks;

// Finds a picture on first need and keeps it. A baby takes a shared picture by sex and tries
// nothing else. A selector with a Tuk description tries the save file, then a rendered portrait,
// then the generic picture and last an empty texture. On true, one reference has been added for
// the caller.
bool ObjSelector::GetThumbnail(ERShader** out) {
  const PersonPictureLinks& links = sPersonPictureLinks;
  cXPerson* person = m_simulatorPerson;
  // The reference taken from the shader manager becomes the selector's own, which DestroyThumbnail
  // later releases. An unknown ID gives null rather than a request to the manager.
  const auto shared = [](const char* name) -> ERShader* {
    if (!_shaderman.IsEnabled()) return nullptr;
    const uint32_t id = EResourceManager::CalcId(name, true);
    if (!_shaderman.IsValid(id)) return nullptr;
    return static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
  };
  if (m_thumbnail == nullptr && person != nullptr && links.isBaby != nullptr && links.isBaby(person)) {
    const bool female = links.isFemale != nullptr && links.isFemale(person);
    m_thumbnail = shared(female ? "npc_thumb_baby_female" : "npc_thumb_baby_male");
  } else if (m_thumbnail == nullptr && m_tukDescription != nullptr) {
    // A picture the save file holds for this GUID comes first: its 'thmb' record, read into
    // this selector's picture.
    // (GUID 0 is an empty slot's, never a person's.)
    NghResFile* file = GetGUID() != 0 ? GetNghResFile() : nullptr;
    if (file != nullptr) {
      const short id = file->GetResIDFromThumbGUID(static_cast<uint32_t>(GetGUID()));
      if (id != 0) {
        ThumbnailLoader loader(this);
        int version = 0;
        ReconLoadObject(&loader, file, kThumbnailTag, id, &version);
      }
    }
    // Without one, the live Tuk's render instance renders a portrait, which it gives to this
    // selector while it is made.
    const bool rendering = m_thumbnail == nullptr && person != nullptr &&
                           links.renderPortrait != nullptr && links.renderPortrait(person);
    // A portrait that was accepted keeps the generic picture out, even if m_thumbnail is still
    // null; the call then returns false.
    if (m_thumbnail == nullptr && !rendering) {
      m_thumbnail = shared("NPC_BIGTHUMB_GENERIC");
      if (m_thumbnail == nullptr) {
        if (ETexture* empty = ThumbnailLoader::CreateEmptyThumbnail()) SetThumbnail(empty);
      }
    }
  }
  if (out != nullptr) *out = m_thumbnail;
  if (m_thumbnail == nullptr) return false;
  m_thumbnail->AddRef();
  return true;
}

// Gives up the selector's own reference only, so others who hold the shader keep it. The count is
// tested first so that it cannot drop below zero.
void ObjSelector::DestroyThumbnail() {
  if (m_thumbnail == nullptr) return;
  if (m_thumbnail->GetNumRefs() != 0) m_thumbnail->DelRef();
  m_thumbnail = nullptr;
}

int32_t ObjSelector::GetGUID() const {
  const ObjDefinition* def = GetDefinition();
  return def != nullptr ? static_cast<int32_t>(def->guid) : 0;
}

// Replaces the upper 16 bits and keeps the lower ones, the location among them. ID 0x1234 turns
// 0xFFFF0008 into 0x12340008.
void ObjSelector::SetDefID(short id) {
  m_flags = (m_flags & 0xFFFFu) | (static_cast<uint32_t>(static_cast<uint16_t>(id)) << 16);
}

// The location takes bits 2 and 3, so only 0 to 3 fit: 2 is stored as 0x8, and 5 would be stored
// as 1.
void ObjSelector::SetLocation(int location) {
  m_flags = (m_flags & ~0xCu) | ((static_cast<uint32_t>(location) & 3u) << 2);
}

// Copies what follows the last slash of either kind, so "a/b\c.iff" gives "c.iff". A path ending
// in a slash, or no path, gives an empty name.
void ObjSelector::GetShortFilename(StringBuffer* out) const {
  if (out == nullptr) return;
  const char* path = m_path != nullptr ? m_path : "";
  const char* name = path;
  for (const char* p = path; *p != 0; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  out->copy(name);
}

// The selector takes over the language object and destroys the one it had; the behavior is kept as
// a plain pointer.
void ObjSelector::SetBehavior(Behavior* behavior, std::unique_ptr<Language> language) {
  m_behavior = behavior;
  m_language = std::move(language);
}

bool ObjSelector::GetIsPerson() const {
  const ObjDefinition* def = GetDefinition();
  return def != nullptr &&
         ObjDefFields::Word(*def, ObjDefFields::kObjectType) == ObjDefFields::kPersonType;
}

bool ObjSelector::GetIsMultiTileSubObject() const {
  const ObjDefinition* def = GetDefinition();
  return def != nullptr && !ObjDefFields::IsSingleTile(*def) && !ObjDefFields::IsMasterObject(*def);
}

ObjSelector* ObjSelector::GetMasterSelector() {
  if (m_masterSelector == nullptr && m_folder != nullptr)
    m_masterSelector = m_folder->GetMasterSelector(this);
  return m_masterSelector;
}

// A part's own ID counts when it is 0 or more. With -1 the master's word is returned as stored, so
// a part of a master with 256 answers 256. Other negative values, or a missing master, give 0.
short ObjSelector::GetEffectiveTreeTableID() {
  const ObjDefinition* def = GetDefinition();
  if (def == nullptr) return 0;
  const short id = ObjDefFields::Word(*def, ObjDefFields::kTreeTableID);
  if (id >= 0) return id;
  if (id != -1) return 0;
  ObjSelector* master = GetMasterSelector();
  const ObjDefinition* masterDef = master != nullptr ? master->GetDefinition() : nullptr;
  return masterDef != nullptr ? ObjDefFields::Word(*masterDef, ObjDefFields::kTreeTableID) : 0;
}

iResFile* ObjSelector::GetFile() {
  // The folder is expected to store the file in this selector, which is why m_file is read again
  // afterwards.
  if (m_file == nullptr && m_folder != nullptr) m_folder->OpenResFile(this);
  return m_file;
}

ObjFnTable* ObjSelector::GetFnTable() {
  if (m_fnTable != nullptr) return m_fnTable;
  m_fnTable = ObjFnTable::CreateInstance();
  // A definition without a record still gets a table, one with just the global init and main
  // trees, so callers may use the result without a null test.
  if (m_fnTable->Load(m_namespaceID, GetDefID()) == ObjFnTableQuickData::kNotFound)
    m_fnTable->BuildFromOldEntries(GetDefinition());
  return m_fnTable;
}

// -1 means not worked out yet. Without a behavior the answer stays -1 and is not fixed, so a later
// call can still find the version.
int ObjSelector::GetInitTreeVersion() {
  if (m_initTreeVersion == -1 && m_behavior != nullptr)
    m_initTreeVersion = m_behavior->GetCumulativeTreeVersion(GetFnTable()->GetTreeID(kEntryInit));
  return m_initTreeVersion;
}

int ObjSelector::GetMainTreeVersion() {
  if (m_mainTreeVersion == -1 && m_behavior != nullptr)
    m_mainTreeVersion = m_behavior->GetCumulativeTreeVersion(GetFnTable()->GetTreeID(kEntryMain));
  return m_mainTreeVersion;
}

// As with the file, the folder is expected to hand over the table through SetTreeTable.
ITreeTable* ObjSelector::GetTreeTable() {
  if (m_treeTable == nullptr && m_folder != nullptr) m_folder->GetTreeTable(this);
  return m_treeTable;
}

void ObjSelector::SetTreeTable(ITreeTable* table) { m_treeTable = table; }

// Only forgets the pointer and destroys nothing; the next GetTreeTable asks the folder again.
void ObjSelector::DropTreeTable() { m_treeTable = nullptr; }

namespace {

// The table in the slot, loaded on first use; a table that does not load leaves the slot empty.
AnimTable* ObjSelectorAnimTable(AnimTable*& slot, uint32_t namespaceID, int index) {
  if (slot == nullptr) {
    // The slot is a reference into the selector's array, so the loaded table stays there for later
    // calls.
    slot = AnimTable::CreateInstance();
    if (slot->Load(namespaceID, static_cast<short>(kFirstAnimTableID + index)) != 0) {
      AnimTable::DestroyInstance(slot);
      slot = nullptr;
    }
  }
  return slot;
}

}  // namespace

AnimTable* ObjSelector::GetAnimTable(int index) {
  if (index < 0 || index >= kNumAnimTables) return nullptr;
  return ObjSelectorAnimTable(m_animTables[index], m_namespaceID, index);
}

AnimTable* ObjSelector::GetSemiAnimTable(int index) {
  // The semi tables use the same indices and resource IDs but a namespace of their own, which may
  // be unset.
  if (index < 0 || index >= kNumAnimTables || m_semiNamespaceID == kNoNamespace) return nullptr;
  return ObjSelectorAnimTable(m_semiAnimTables[index], m_semiNamespaceID, index);
}

// Types 1 and 6 have their own index; every other type uses 0.
int ObjSelector::GetNewAnimTableIndex(int tukType) {
  return tukType == 1 || tukType == 6 ? tukType : 0;
}

// Emptied slots make the next GetAnimTable load afresh. Table pointers obtained earlier must not
// be used after this.
void ObjSelector::DestroyOwnAnimTables() {
  for (AnimTable*& table : m_animTables) {
    AnimTable::DestroyInstance(table);
    table = nullptr;
  }
}

void ObjSelector::ResetAnimTables() {
  DestroyOwnAnimTables();
  for (AnimTable*& table : m_semiAnimTables) {
    AnimTable::DestroyInstance(table);
    table = nullptr;
  }
}

CatalogResource* ObjSelector::GetSelectorCatalogResource() {
  if (m_catalog != nullptr) return m_catalog;
  const ObjDefinition* def = GetDefinition();
  short id = def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kCatalogID) : 0;
  const int16_t* attributes = GetTypeAttributes();
  // An ordinary object can choose its texts by its first type attribute if that lies from 2000 to
  // 2063. With 2005 there, text 2005 replaces the definition's; 1999 or 2064 leaves the
  // definition's ID. The count is tested before the attribute is read.
  if (def != nullptr &&
      ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kObjectTypeOrdinary &&
      CountTypeAttributes() > 0 && attributes != nullptr &&
      attributes[0] >= kFirstCatalogAttribute && attributes[0] <= kLastCatalogAttribute) {
    id = attributes[0];
  }
  m_catalog = CatalogResource::CreateInstance();
  m_catalog->Load(this, id, GetIsPerson());
  return m_catalog;
}

// Unlike the overload without an ID, this one drops the cached resource and loads again, so
// pointers to the old one end here. The new one is what the other overload returns from then on.
// ID 0 means the definition's own, without regard to type attributes.
CatalogResource* ObjSelector::GetSelectorCatalogResource(short id) {
  DestroyCatalogResource();
  const ObjDefinition* def = GetDefinition();
  if (id == 0 && def != nullptr) id = ObjDefFields::Word(*def, ObjDefFields::kCatalogID);
  m_catalog = CatalogResource::CreateInstance();
  m_catalog->Load(this, id, GetIsPerson());
  return m_catalog;
}

void ObjSelector::DestroyCatalogResource() {
  CatalogResource::DestroyInstance(m_catalog);
  m_catalog = nullptr;
}

// Parts of a group share the master's texts; a selector for which the folder finds no master uses
// its own.
CatalogResource* ObjSelector::GetMasterCatalogResource() {
  ObjSelector* master = GetMasterSelector();
  return master != nullptr ? master->GetSelectorCatalogResource() : GetSelectorCatalogResource();
}

const unsigned short* ObjSelector::GetSelectorCatalogName(bool flag) {
  return GetMasterCatalogResource()->GetName(flag);
}

const unsigned short* ObjSelector::GetSelectorCatalogDescription(bool flag) {
  return GetMasterCatalogResource()->GetDescription(flag);
}

// Builds a symbol name: GUID 0x1A2B gives "00001a2b_npc", while a user's person gives first and
// last name joined by an underscore. With no names set, the text is just "_" before it is made
// legal.
void ObjSelector::GetSkinName(EString& out, bool npc) const {
  if (npc) {
    out.Format("%08x_npc", static_cast<uint32_t>(GetGUID()));
  } else {
    char first[33];
    char last[33];
    CopyWStringToCharStr(GetUserName().c_str(), first, sizeof first);
    CopyWStringToCharStr(GetUserLastName().c_str(), last, sizeof last);
    out.Format("%s_%s", first, last);
  }
  out.MakeLegalSymbolName();
}

uint32_t ObjSelector::GetShaderId() const {
  const ObjDefinition* def = GetDefinition();
  if (GetIsPerson()) {
    // A service person without a picture of its own shows its row's portrait.
    if (m_thumbnail == nullptr && m_servicePerson != nullptr)
      return static_cast<const Tuk::NPC*>(m_servicePerson)->shaderId;
    // A person's GUID doubles as its shader ID, but only with a Tuk description; otherwise 0 says
    // there is none.
    return m_tukDescription != nullptr ? static_cast<uint32_t>(GetGUID()) : 0;
  }
  return def != nullptr ? ObjDefFields::DataSetShaderID(*def) : 0;
}

// The block is looked up by the GUID the definition names, so definitions naming the same GUID get
// the same block.
const ObjectTypeAttrBlock* ObjSelector::GetTypeAttrBlock() const {
  const ObjDefinition* def = GetDefinition();
  return m_folder != nullptr && def != nullptr
             ? m_folder->GetTypeAttrBlock(ObjDefFields::TypeAttributeGUID(*def))
             : nullptr;
}

int ObjSelector::CountTypeAttributes() const {
  const ObjectTypeAttrBlock* block = GetTypeAttrBlock();
  return block != nullptr ? block->GetNumAttr() : 0;
}

// Null without a block, so test the pointer and the count before reading an element.
const int16_t* ObjSelector::GetTypeAttributes() const {
  const ObjectTypeAttrBlock* block = GetTypeAttrBlock();
  return block != nullptr ? block->GetAttributes() : nullptr;
}

// The reference is to the selector's own string or to the shared empty one, and FreeUserNames ends
// the former.
const BString2& ObjSelector::GetUserName() const {
  return m_userFirstName != nullptr ? *m_userFirstName : ObjSelectorEmptyName();
}

const BString2& ObjSelector::GetUserLastName() const {
  return m_userLastName != nullptr ? *m_userLastName : ObjSelectorEmptyName();
}

void ObjSelector::SetUserName(const BString2& name) {
  if (m_userFirstName == nullptr) m_userFirstName = std::make_unique<BString2>();
  *m_userFirstName = name;
}

void ObjSelector::SetUserLastName(const BString2& name) {
  if (m_userLastName == nullptr) m_userLastName = std::make_unique<BString2>();
  *m_userLastName = name;
}

void ObjSelector::GetUserFullName(BString2& out) const {
  out = GetUserName();
  // The space depends on whether a last name was set, not on its length: "Ann" with an empty last
  // name set becomes "Ann " with a trailing space.
  if (m_userLastName != nullptr) {
    static const unsigned short kSpace[] = {0x20, 0};
    out += kSpace;
    out += *m_userLastName;
  }
}

void ObjSelector::FreeUserNames() {
  m_userFirstName.reset();
  m_userLastName.reset();
}

bool ObjSelector::IsPreloaded() {
  const ObjDefinition* def = GetDefinition();
  // A definition with a data set answers from its own state, where only the value 1 counts as
  // loaded. Without one, the answer depends on the parts the folder finds for this selector.
  if (def != nullptr && ObjDefFields::DataSet(*def) != nullptr) return m_preloaded == 1;
  return m_folder != nullptr && m_folder->AllPartsPreloaded(this);
}
