// The live objects of the house in the neighbourhood save file: 'ObjM' (the object table, one
// record per object, the tutorial object, the build/buy blockers and the last typed name), with
// the catalogue's save-type table 'objt' and the demolition list 'DUMP'.
//
// Every object record ends with a mark. An object the table names but the load cannot take (an ID
// conflict, an ID below 1, a selector that constructs nothing) has its record skipped to its mark,
// so each later record still reaches its own object.
#include <vector>

#include "base/ByteOrder.h"
#include "base/EVec3.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"

namespace {

constexpr uint32_t kObjectsTag = MakeReconTag('O', 'b', 'j', 'M');
constexpr uint32_t kDemolishedTag = MakeReconTag('D', 'U', 'M', 'P');
constexpr short kObjectsID = 1;
// The save version of house and neighbourhood records (Globs::iSaveFileVersion).
constexpr int kObjectSaveVersion = 226;
constexpr int kObjectTableVersion = 47;
constexpr int kBlockersVersion = 52;
constexpr int kStatusWordVersion = 54;
constexpr int kStatusFlagVersion = 57;
constexpr int kTypedName16Version = 64;
constexpr int kPostInitVersion = 194;
constexpr int kHiddenObjectType = 9;

bool IsStandIn(const ObjSelector* selector) {
  return selector != nullptr && (selector->GetGUID() == ObjectFolder::kPlaceholderGUID ||
                                 selector->GetGUID() == ObjectFolder::kFallbackGUID);
}

}  // namespace

void ObjectModule::DoStream(ReconBuffer* buffer, int version) {
  ObjectFolder* folder = GetObjectFolder();
  if (folder != nullptr) folder->SetReconVersion(version);
  if (version >= kObjectTableVersion) {
    bool compressed = true;
    buffer->ReconBool(&compressed);
    if (compressed) buffer->EnableCompression();
    // The objects of the records, in table order; null where an entry was left out.
    std::vector<cXObject*> records;
    if (!buffer->IsReading()) {
      for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
        short id = o->GetID();
        buffer->Recon16(&id);
        ObjSelector* selector = o->GetSelector();
        if (folder != nullptr) folder->ReconSelector(&selector, buffer, true, version);
        records.push_back(o);
      }
      short end = 0;
      buffer->Recon16(&end);
    } else {
      for (;;) {
        short id = 0;
        buffer->Recon16(&id);
        if (id == 0 || buffer->Failed()) break;
        ObjSelector* selector = nullptr;
        if (folder != nullptr) folder->ReconSelector(&selector, buffer, true, version);
        const ObjDefinition* def = selector != nullptr ? selector->GetDefinition() : nullptr;
        if (def != nullptr && folder != nullptr &&
            ObjDefFields::Word(*def, ObjDefFields::kObjectType) == kHiddenObjectType) {
          selector = folder->GetFallback();
        }
        cXObject* object = ConstructObject(selector, nullptr);
        if (object != nullptr) {
          InternalAddObject(object, id, true);
          if (id == 0) {
            Drop(m_made, object);
            object->DestroyObject();
            object = nullptr;
          }
        }
        records.push_back(object);
      }
    }
    buffer->ReconMark();
    for (cXObject* o : records) {
      if (buffer->Failed()) break;
      if (o == nullptr) {
        buffer->ReadToNextMark();
        buffer->ReconMark();
        continue;
      }
      if (buffer->IsReading()) o->Initialize();
      o->ReconStream(buffer, version, IsStandIn(o->GetSelector()));
      if (buffer->IsReading()) {
        o->UpdateAndRegisterLot(o->GetLocationVec(), true);
        o->SetMiscFlag(cXObject::kMiscOutOfWorld, true);
        PostAddObject(o);
      }
      if (version >= kStatusWordVersion) {
        const int index = o->GetID() - 1;
        const bool ordinary = index >= 0 && index < static_cast<int>(m_statusWords.size());
        int status = ordinary ? m_statusWords[size_t(index)] : 0;
        buffer->ReconInt(&status);
        if (buffer->IsReading() && version < kStatusFlagVersion) {
          status = (status & 0xFFFF) | 0x10000;
        }
        if (buffer->IsReading() && ordinary) m_statusWords[size_t(index)] = status;
      }
      buffer->ReadToNextMark();
      buffer->ReconMark();
    }
  }
  // The tail.
  short tutorial = m_tutorialObject != nullptr ? m_tutorialObject->GetID() : short(0);
  buffer->Recon16(&tutorial);
  if (buffer->IsReading()) m_tutorialObject = tutorial != 0 ? GetObjectFromID(tutorial) : nullptr;
  if (version >= kBlockersVersion) {
    int count = static_cast<int>(m_buildBuyBlockers.size());
    buffer->ReconInt(&count);
    if (buffer->IsReading() && (count < 0 || !buffer->CountFits(count))) {
      buffer->Fail();
    } else if (buffer->IsReading()) {
      m_buildBuyBlockers.clear();
      for (int i = 0; i < count && !buffer->Failed(); ++i) {
        short id = 0;
        buffer->Recon16(&id);
        cXObject* o = id != 0 ? GetObjectFromID(id) : nullptr;
        if (o != nullptr) m_buildBuyBlockers.push_back(o);
      }
    } else {
      for (cXObject* o : m_buildBuyBlockers) {
        short id = o != nullptr ? o->GetID() : short(0);
        buffer->Recon16(&id);
      }
    }
    if (version < kTypedName16Version) {
      BString ignored;
      buffer->ReconString(ignored);
    } else {
      buffer->ReconString(cXObject::sLastUserTypedName);
    }
  }
  if (buffer->IsCounting()) return;
  // Objects of the fallback selector do not stay.
  for (bool killed = true; killed;) {
    killed = false;
    for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
      if (o->GetSelector() != nullptr &&
          o->GetSelector()->GetGUID() == ObjectFolder::kFallbackGUID) {
        KillObject(o->GetID());
        killed = true;
        break;
      }
    }
  }
  if (PassiveInfluenceSystem* influences = PassiveInfluenceSystem::s_passiveInfluenceSystem) {
    for (cXObject* o : GetObjects())
      if (o->IsInWorld()) influences->MoveObjectInWorld(o);
  }
  if (buffer->IsReading() && version < kPostInitVersion) {
    for (cXObject* o : GetObjects()) o->PostInit();
  }
}

int ObjectModule::Save(iResFile* file) {
  ObjectFolder* folder = GetObjectFolder();
  if (folder != nullptr) folder->PrepareForModuleSave(file);
  // PENDING(lot data-set flags at save): the neighbourhood's data-set flags of the current lot are
  // cleared and set for each object's data set (the resource id of its build-file record's data-set
  // name, collectResInfoForSel); the collector is not built and the neighbourhood sits above the
  // objects, so it waits for both, through a service.
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) o->PreSave();
  const int result = ReconSaveObject(this, file, kObjectsTag, kObjectsID, kObjectSaveVersion);
  file->Add(Memory::HAlloc_nodbg(AudioHeap(), 0), kDemolishedTag, kObjectsID, "", false);
  return result;
}

int ObjectModule::Load(iResFile* file) {
  ObjectFolder* folder = GetObjectFolder();
  if (folder != nullptr) {
    folder->FreeUnusedData();
    folder->PrepareForModuleLoad(file);
  }
  int version = 0;
  const int result = ReconLoadObject(this, file, kObjectsTag, kObjectsID, &version);
  for (std::vector<short>& row : *m_tiles) std::fill(row.begin(), row.end(), short(0));
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
    if (o->GetData(26) != 0) continue;  // contained
    const CTilePt tile(o->GetLocation().x.Integer(), o->GetLocation().y.Integer(), o->GetLevel());
    SetTileObjectID(tile, o->GetID());
  }
  if (result == 0) UpdateTukObjects();
  NoteLoaded();
  return result;
}

void ObjectModule::PostLoad(iResFile* file, int ignored, int transition) {
  for (cXObject* o : GetObjects()) o->PostLoad(ignored, transition);
  killDemolishedObjects(file);
  KillQueueFlush();
}

void ObjectModule::killDemolishedObjects(iResFile* file) {
  Memory::HandleNode* list = file->GetByID(kDemolishedTag, kObjectsID, nullptr);
  const uint32_t size = Memory::HGetSize(list);
  if (size < 4) return;
  const uint8_t* guids = static_cast<const uint8_t*>(Memory::HLock(list));
  std::vector<short> doomed;
  for (cXObject* o = m_first; o != nullptr; o = o->GetNext()) {
    if (o->GetSelector() == nullptr) continue;
    for (uint32_t i = 0; i + 4 <= size; i += 4) {
      if (static_cast<int32_t>(LoadBE32(guids + i)) == o->GetSelector()->GetGUID()) {
        doomed.push_back(o->GetID());
        break;
      }
    }
  }
  for (short id : doomed) {
    if (GetObjectFromID(id) != nullptr) KillObject(id);
  }
}
