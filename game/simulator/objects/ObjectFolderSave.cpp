// What the object catalogue writes into the neighbourhood save file and reads back: the save-type
// table 'objt' that numbers the selectors of the saved objects, the references to selectors and
// behaviours other streams use, and the type attributes 'TATT'.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/memory/MemoryHandle.h"

#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/Behavior.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/PersonDescriptionService.h"
#include "game/simulator/objects/ObjectFolder.h"

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"

namespace {

constexpr uint32_t kSaveTypeTag = MakeReconTag('o', 'b', 'j', 't');
constexpr uint32_t kTypeAttrTag = MakeReconTag('T', 'A', 'T', 'T');
// The version picks the fields of each 'objt' entry: from 1 on it has the two tree versions, from
// 2 on also the object type. A new field needs a higher number and the same test in both halves of
// DoStreamSaveTypes.
constexpr int kSaveTypeVersion = 2;
// The first version that refers to behaviours by save number. ReconSelector switches at the same
// point with its own test, version > 46, so the two must change together.
constexpr int kSaveNumberVersion = 47;
// The save version of neighbourhood records (Globs::iSaveFileVersion).
constexpr int kObjectSaveVersionForUsers = 226;

short SaveTypeObjectType(const ObjSelector* selector) {
  const ObjDefinition* def = selector->GetDefinition();
  return def != nullptr ? ObjDefFields::Word(*def, ObjDefFields::kObjectType) : short(-1);
}

}  // namespace

// Writing and reading are separate halves that must agree field by field: GUID, init and main tree
// versions, save number, object type, name. There is no count in front; a GUID of 0 ends the
// table, so no entry may carry that GUID.
void ObjectFolder::DoStreamSaveTypes(ReconBuffer* buffer, int version) {
  if (!buffer->IsReading()) {
    for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
      short number = s->GetSaveNumber();
      // PrepareForModuleSave gives 0 to selectors without live instances, which keeps them out of
      // the table.
      if (number == 0) continue;
      int guid = s->GetGUID();
      int initVersion = s->GetInitTreeVersion();
      int mainVersion = s->GetMainTreeVersion();
      short type = SaveTypeObjectType(s);
      // The name goes out empty, and the reading half drops what it reads; the field only keeps
      // the layout.
      BString name;
      buffer->Recon32(&guid);
      if (version >= 1) {
        buffer->Recon32(&initVersion);
        buffer->Recon32(&mainVersion);
      }
      buffer->Recon16(&number);
      if (version >= 2) buffer->Recon16(&type);
      buffer->ReconString(name);
    }
    int end = 0;
    buffer->Recon32(&end);
    return;
  }
  for (;;) {
    int guid = 0;
    buffer->Recon32(&guid);
    // The GUID is preset to 0 and failure is tested as well, so a table cut short ends the loop
    // too.
    if (guid == 0 || buffer->Failed()) return;
    int initVersion = 0;
    int mainVersion = 0;
    if (version >= 1) {
      buffer->Recon32(&initVersion);
      buffer->Recon32(&mainVersion);
    }
    short number = 0;
    buffer->Recon16(&number);
    // Stays -1 for tables of version 0 and 1, which carry no type.
    short type = -1;
    if (version >= 2) buffer->Recon16(&type);
    BString name;
    buffer->ReconString(name);
    if (number < 0) buffer->Fail();  // save numbers index the save types
    if (buffer->Failed()) return;
    ObjSelector* selector = GetSelectorByGUID(guid);
    if (selector != nullptr) {
      selector->SetSaveNumber(number);
      // Version 0 tables hold no tree versions, so there just the persons are marked for a reset.
      // Later tables mark a selector when either version differs: saved as 3 and 5 with the
      // selector now at 3 and 6, it is marked.
      selector->SetNeedsReset(version <= 0 ? selector->GetIsPerson()
                                           : initVersion != selector->GetInitTreeVersion() ||
                                                 mainVersion != selector->GetMainTreeVersion());
      forceDataPreload(selector, true);
    } else if (type == ObjDefFields::kPersonType) {
      // Kept so that ReconSelector can answer this number with the placeholder instead of the
      // fallback.
      m_missingPersons.push_back(number);
    }
  }
}

// Must run before any stream that writes save numbers through ReconSelector or ReconBehavior.
// Selectors with 2, 0 and 1 instances get the numbers 1, 0 and 2, and m_saveTypes becomes 0, first
// GUID, third GUID, so a save number is directly an index into it.
void ObjectFolder::PrepareForModuleSave(iResFile* file) {
  m_saveTypes.assign(1, 0);
  short next = 1;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (s->GetInstanceCount() > 0) {
      s->SetSaveNumber(next++);
      m_saveTypes.push_back(s->GetGUID());
    } else {
      // Clears the number of an earlier save, which would otherwise put the selector into the
      // table again.
      s->SetSaveNumber(0);
    }
  }
  // An adapter is needed because the folder's own DoStream already streams the type attributes.
  struct SaveTypes {
    ObjectFolder* folder;
    void DoStream(ReconBuffer* buffer, int version) { folder->DoStreamSaveTypes(buffer, version); }
  } types{this};
  ReconSaveObject(&types, file, kSaveTypeTag, 0, kSaveTypeVersion);
}

// Must run before references are read, as ReconSelector and ReconBehavior resolve their numbers
// through the m_saveTypes and m_missingPersons built here.
void ObjectFolder::PrepareForModuleLoad(iResFile* file) {
  // The last loop takes any positive number as loaded from the table, so numbers left from before
  // have to go first.
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    s->SetSaveNumber(0);
  }
  m_missingPersons.clear();
  struct SaveTypes {
    ObjectFolder* folder;
    void DoStream(ReconBuffer* buffer, int version) { folder->DoStreamSaveTypes(buffer, version); }
  } types{this};
  int version = 0;
  ReconLoadObject(&types, file, kSaveTypeTag, 0, &version);
  m_saveTypes.assign(1, 0);
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    const short number = s->GetSaveNumber();
    if (number <= 0) continue;
    if (static_cast<int>(m_saveTypes.size()) <= number) m_saveTypes.resize(size_t(number) + 1, 0);
    m_saveTypes[size_t(number)] = s->GetGUID();
  }
}

void ObjectFolder::ReconSelector(ObjSelector** selector, ReconBuffer* buffer, bool bySaveType,
                                 int version) {
  if (version > 46 && bySaveType) {
    // Null is written as 0, like a selector without live instances. Entry 0 holds GUID 0, so in
    // this form 0 reads back as the fallback and not as null.
    short number = *selector != nullptr ? (*selector)->GetSaveNumber() : short(0);
    buffer->Recon16(&number);
    if (!buffer->IsReading()) return;
    ObjSelector* found = nullptr;
    if (number >= 0 && number < static_cast<int>(m_saveTypes.size())) {
      found = m_saveTypes[size_t(number)] != 0 ? GetSelectorByGUID(m_saveTypes[size_t(number)])
                                               : nullptr;
    }
    if (found == nullptr) {
      bool missingPerson = false;
      for (short n : m_missingPersons) missingPerson = missingPerson || n == number;
      found = missingPerson ? GetPlaceholder() : GetFallback();
    }
    *selector = found;
    return;
  }
  int guid = *selector != nullptr ? (*selector)->GetGUID() : 0;
  buffer->Recon32(&guid);
  if (buffer->IsReading()) *selector = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
}

void ObjectFolder::ReconBehavior(Behavior** behavior, ReconBuffer* buffer, int version) {
  if (version >= kSaveNumberVersion) {
    // -1 stands for a null behaviour or one that no selector owns; the range check on reading
    // turns it back into null.
    short number = -1;
    if (!buffer->IsReading() && *behavior != nullptr) {
      for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
        if (s->GetBehavior() == *behavior) {
          number = s->GetSaveNumber();
          break;
        }
      }
    }
    buffer->Recon16(&number);
    if (!buffer->IsReading()) return;
    *behavior = nullptr;
    if (number < 0 || number >= static_cast<int>(m_saveTypes.size())) return;
    const int32_t guid = m_saveTypes[size_t(number)];
    ObjSelector* s = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
    if (s != nullptr) *behavior = s->GetBehavior();
    return;
  }
  // The old form, read only: a GUID.
  int guid = 0;
  buffer->Recon32(&guid);
  if (!buffer->IsReading()) return;
  ObjSelector* s = guid != 0 ? GetSelectorByGUID(guid) : nullptr;
  *behavior = s != nullptr ? s->GetBehavior() : nullptr;
}

// Streams the type-attribute blocks as a count, then GUID, value count and values for each.
// Reading makes no blocks; it fills those the catalogue already has, matched by GUID.
void ObjectFolder::DoStream(ReconBuffer* buffer, int version) {
  bool compressed = true;
  // The flag is streamed before compression is switched on, so it is itself plain, and on reading
  // the stored flag decides how the rest is read.
  buffer->ReconBool(&compressed);
  if (compressed) buffer->EnableCompression();
  int count = static_cast<int>(m_typeAttrBlocks.size());
  buffer->ReconInt(&count);
  if (buffer->IsReading() && (count < 0 || !buffer->CountFits(count))) {
    buffer->Fail();
    return;
  }
  for (int i = 0; i < count && !buffer->Failed(); ++i) {
    if (!buffer->IsReading()) {
      ObjectTypeAttrBlock& block = *m_typeAttrBlocks[size_t(i)];
      int guid = block.GetGUID();
      int n = block.GetNumAttr();
      buffer->Recon32(&guid);
      buffer->ReconInt(&n);
      for (int k = 0; k < n; ++k) {
        short value = block.GetAttr(k);
        buffer->Recon16(&value);
      }
      continue;
    }
    int guid = 0;
    int n = 0;
    buffer->Recon32(&guid);
    buffer->ReconInt(&n);
    // Checked before the allocation below, so a damaged count can't set its size.
    if (n < 0 || n > ObjectTypeAttrBlock::kMaxAttributes || !buffer->CountFits(n)) {
      buffer->Fail();
      return;
    }
    // The values are read into a buffer of their own before the block is looked up. Those of an
    // unknown GUID are thus consumed too, and the next block starts at the right place.
    std::unique_ptr<int16_t[]> stored(new int16_t[size_t(n) + 1]());
    for (int k = 0; k < n; ++k) buffer->Recon16(&stored[size_t(k)]);
    ObjectTypeAttrBlock* block = nullptr;
    for (auto& b : m_typeAttrBlocks) {
      if (b->GetGUID() == guid) {
        block = b.get();
        break;
      }
    }
    if (block == nullptr || buffer->Failed()) continue;  // an unknown block is dropped
    // The block may grow but does not shrink. With 3 stored values and a block of 5, the result
    // has 5: the 3 stored ones and two zeros, as the block's old values are replaced. With 8
    // stored values it grows to 8.
    const int size = n > block->GetNumAttr() ? n : block->GetNumAttr();
    std::unique_ptr<int16_t[]> values(new int16_t[size_t(size) + 1]());
    for (int k = 0; k < n; ++k) values[size_t(k)] = stored[size_t(k)];
    block->SetAttributeBuffer(std::move(values), size);
  }
  (void)version;
}

int ObjectFolder::Save(iResFile* file) { return ReconSaveObject(this, file, kTypeAttrTag, 1, 0); }

int ObjectFolder::Load(iResFile* file) {
  int version = 0;
  return ReconLoadObject(this, file, kTypeAttrTag, 1, &version);
}

namespace {

constexpr uint32_t kUserTag = MakeReconTag('U', 's', 'e', 'r');
// The baby flag is present only above this version, so from 212 on; older records keep false.
constexpr int kUserBabyVersion = 211;
// As a short this is -275. The cast lets it equal the 16-bit value read back, which an int 0xFEED
// (65261) would not.
constexpr short kDescriptionIdentifier = static_cast<short>(0xFEED);

// One person made by the player: GUID, whether a baby, the person description. The description
// streams itself after its identifier; a read stops when the identifier is not 0xFEED and keeps
// the default description.
struct UserDataSaveLoad {
  int guid = 0;
  bool baby = false;
  bool described = false;  // the description's identifier was found
  RuqTukDescription* description = nullptr;  // the caller's; null without the description service
  void DoStream(ReconBuffer* buffer, int version) {
    buffer->Recon32(&guid);
    if (version > kUserBabyVersion) buffer->ReconBool(&baby);
    short identifier = kDescriptionIdentifier;
    buffer->Recon16(&identifier);
    described = identifier == kDescriptionIdentifier;
    // Without a description object the rest of the record stays unread. That doesn't disturb other
    // records, since each is a resource of its own.
    if (described && description != nullptr)
      GetPersonDescriptionService().stream(description, buffer, version);
  }
};

// Takes at most 32 units, so a name that fills all 32 needs no terminating zero.
BString2 UserDataName(const unsigned short* units) {
  uint32_t n = 0;
  while (n < 32 && units[n] != 0) ++n;
  return BString2(units, n);
}

}  // namespace

// Records are numbered by position, not by definition ID: persons with the IDs 3, 7 and 9 are
// written as 1, 2 and 3. LoadUserData passes the resource ID on to AddUserSelector, so they come
// back under the new numbers.
int ObjectFolder::SaveUserData(iResFile* file) {
  std::vector<ObjSelector*> users;
  for (ObjSelector* s = GetNextSelector(nullptr); s != nullptr; s = GetNextSelector(s)) {
    if (s->FromUserObject()) users.push_back(s);
  }
  auto defID = [](const ObjSelector* s) {
    return s->GetDefinition() != nullptr ? s->GetDefinition()->GetID() : short(0);
  };
  // A stable sort keeps persons with equal IDs, including those without a definition, which count
  // as 0, in iteration order.
  std::stable_sort(users.begin(), users.end(),
                   [&](const ObjSelector* a, const ObjSelector* b) { return defID(a) < defID(b); });
  ObjectModule* objects =
      GetObjectSimLink() != nullptr ? GetObjectSimLink()->GetObjectModule() : nullptr;
  const PersonDescriptionService& descriptions = GetPersonDescriptionService();
  for (size_t i = 0; i < users.size(); ++i) {
    UserDataSaveLoad record;
    record.guid = users[i]->GetGUID();
    const cXObject* person = objects != nullptr ? objects->GetPersonByGUID(record.guid) : nullptr;
    // Read from the live person object; without an object module or such a person the record says
    // not a baby.
    record.baby = person != nullptr && person->IsBaby();
    // The selector's description, or a default one, so that a load always finds a description
    // after the identifier.
    RuqTukDescription* made = nullptr;
    if (HasPersonDescriptionService()) {
      record.description = users[i]->GetTukDescription();
      if (record.description == nullptr) record.description = made = descriptions.create(0);
    }
    const int result = ReconSaveObject(&record, file, kUserTag, static_cast<short>(i + 1),
                                       kObjectSaveVersionForUsers);
    // Only the default description made here is destroyed; one taken from the selector still
    // belongs to it.
    if (made != nullptr) descriptions.destroy(made);
    if (result != 0) return result;
    // PENDING(description thumbnail ID): a description with a thumbnail ID (not -1) has the
    // person's picture written as 'thmb' (ThumbnailLoader) under GetResIDFromThumbID(ID), and on
    // success StoreThumbGUID(ID, GUID) records the slot's GUID in the save file. The person
    // description and its stream keep no thumbnail ID, so no picture is written.
  }
  return 0;
}

int ObjectFolder::ReadAndDropUserData(iResFile* file) {
  if (file == nullptr) return 0;
  const PersonDescriptionService& descriptions = GetPersonDescriptionService();
  const bool withDescription = HasPersonDescriptionService();
  int read = 0;
  const short count = file->Count(kUserTag);
  for (short i = 1; i <= count; ++i) {
    Memory::HandleNode* handle = file->GetByIndex(kUserTag, i, nullptr);
    // A record that can't be fetched is skipped here, whereas LoadUserData gives up with -1.
    if (handle == nullptr) continue;
    UserDataSaveLoad record;
    record.description = withDescription ? descriptions.create(0) : nullptr;
    int version = 0;
    // With a handle, ReconLoadObject answers true for success, the reverse of ReconSaveObject,
    // where 0 is success.
    if (ReconLoadObject(&record, handle, kUserTag, &version)) ++read;
    if (record.description != nullptr) descriptions.destroy(record.description);
  }
  return read;
}

// Selectors made before a bad record stay in the catalogue when -1 is returned. Until a selector
// adopts it, the description belongs to this method, so each earlier way out has to destroy it.
int ObjectFolder::LoadUserData(iResFile* file) {
  m_highestUserID = 0;
  const short count = file->Count(kUserTag);
  for (short i = 1; i <= count; ++i) {
    Memory::HandleNode* handle = file->GetByIndex(kUserTag, i, nullptr);
    if (handle == nullptr) return -1;
    short id = 0;
    file->GetID(handle, &id);
    // Taken before the record is read, so the ID counts even if its selector can't be made.
    if (id > m_highestUserID) m_highestUserID = id;
    UserDataSaveLoad record;
    const PersonDescriptionService& descriptions = GetPersonDescriptionService();
    const bool withDescription = HasPersonDescriptionService();
    RuqTukDescription* description = withDescription ? descriptions.create(0) : nullptr;
    record.description = description;
    int version = 0;
    if (!ReconLoadObject(&record, handle, kUserTag, &version)) {
      if (description != nullptr) descriptions.destroy(description);
      return -1;
    }
    ObjSelector* selector = AddUserSelector(record.guid, id, record.baby);
    // GUID 0 or a GUID already in the catalogue drops just this record, and the load goes on.
    if (selector == nullptr) {
      if (description != nullptr) descriptions.destroy(description);
      continue;
    }
    selector->SetUserMadePerson(true);
    // The selector takes the description's first and last names and owns the description.
    if (description != nullptr) {
      selector->SetUserName(UserDataName(descriptions.firstName(description)));
      selector->SetUserLastName(UserDataName(descriptions.lastName(description)));
      AdoptPersonDescription(selector, description);
    }
  }
  return 0;
}
