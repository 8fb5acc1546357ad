// What a world object offers persons (the cached has-interactions answer, whether autonomy may
// choose it, its scored interactions pooled into a person's autonomy search, the sleeping places
// of a bed) and the partner link through which two objects start a synchronised animation.
#include "engine/core/EEngine.h"
#include "game/simulator/objects/InteractionService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/cXObject.h"
#include "platform/libc/libc.h"

namespace {

InteractionService sDefaultInteractionService;
// Never null: it starts at the default and SetInteractionService turns null into the default, so
// the methods below call through it without a check.
InteractionService* sInteractionService = &sDefaultInteractionService;

// Data slot 34: any value but zero makes HasInteractions answer false without asking the service.
constexpr int kDataHidden = 34;
// A global object (one live instance) never chooses itself autonomously.
constexpr short kGlobalObjectType = 7;
// Frames the cached answer stands: 10 plus 0 to 15.
constexpr uint32_t kRecheckFrames = 10;
constexpr int kRecheckRandomMask = 15;
// Seconds an object waits for its partner before it starts alone.
constexpr float kSyncTimeout = 3.0f;

ObjectModule* InteractionsModule() { return GetObjectSimLink()->GetObjectModule(); }

}  // namespace

InteractionService* GetInteractionService() { return sInteractionService; }

// Returns the service used until now so that the caller can put it back later. The pointer is
// kept, not a copy, so the service must outlive its use here.
InteractionService* SetInteractionService(InteractionService* service) {
  InteractionService* previous = sInteractionService;
  sInteractionService = service != nullptr ? service : &sDefaultInteractionService;
  return previous;
}

// Each answer is worked out once and written twice, on the object and in the manager under its ID,
// so the two copies agree. Without a manager just the object's own flags change. Call it again
// when something the answers depend on has changed.
void cXObject::UpdateTukFlags() {
  const bool independent = TukIndependent();
  const bool autonomous = CanChooseAutonomously();
  SetFlag(kFlagRunsWhilePaused, independent);
  SetFlag(kFlagAutonomous, autonomous);
  if (ObjectModule* objects = InteractionsModule()) {
    objects->SetTukFlag(m_objectId, ObjectModule::kTukRunsWhilePaused, independent);
    objects->SetTukFlag(m_objectId, ObjectModule::kTukAutonomous, autonomous);
  }
}

bool cXObject::HasInteractions() {
  ObjectModule* objects = InteractionsModule();
  // The manager must map this ID back to this very object. Setting the recheck frame to the
  // current one means that an object registered later collects on its next call instead of waiting
  // out an old deadline.
  if (objects == nullptr || m_objectId == 0 || objects->Lookup(m_objectId) != this) {
    m_hasInteractions = false;
    m_interactionRecheckFrame = _framecount;
    return false;
  }
  InteractionService* service = GetInteractionService();
  // These cases return the cached answer and leave the deadline alone, so an overdue check happens
  // on the first call after the stall or build mode ends.
  if (service->IsSimulatorStalled() || service->IsBuildBuyMode() ||
      _framecount < m_interactionRecheckFrame || !IsInitDone()) {
    return m_hasInteractions;
  }
  m_hasInteractions = GetData(kDataHidden) == 0 && service->CollectsInteractions(this);
  // The random part spreads the collecting of many objects over different frames. With a frame
  // count of 1000 and a masked value of 4 the next check is due at frame 1014.
  m_interactionRecheckFrame =
      _framecount + static_cast<uint32_t>(clib::rand() & kRecheckRandomMask) + kRecheckFrames;
  return m_hasInteractions;
}

bool cXObject::CanChooseAutonomously() {
  if (GetType() == kGlobalObjectType || !IsInteractionLeader()) return false;
  ITreeTable* table = GetTreeTab();
  if (table == nullptr) return false;
  // One entry that is neither manual nor debug only is enough, so the scan stops there; an empty
  // table gives false.
  for (int n = 0; n < table->CountEntries(); ++n) {
    const ITreeTableEntry* entry = table->GetNthEntry(n);
    if (entry != nullptr && !entry->GetManualOnly() && !entry->GetDebugOnly()) return true;
  }
  return false;
}

bool cXObject::PoolInteractions(cXObject* person, unsigned int commodity) {
  ITreeTable* table = GetTreeTab();
  if (person == nullptr || table == nullptr) return false;
  InteractionService* service = GetInteractionService();
  // The modifier is a share added to 1, so 0.5 turns a score of 10 into 15. It is asked once per
  // call, as it depends on the person and the object but not on the entry.
  const float modifier = 1.0f + service->AutonomyModifiers(person, this);
  bool added = false;
  for (int n = table->CountEntries() - 1; n >= 0; --n) {
    const ITreeTableEntry* entry = table->GetNthEntry(n);
    if (entry == nullptr) continue;
    const int index = entry->GetIndex();
    const float score = service->ScoreInteraction(person, this, index, commodity);
    // The raw score decides, before the modifier is applied. Written as a negated comparison, the
    // test also drops a NaN score, and the availability question is not asked for entries that
    // score nothing.
    if (!(score > 0.0f) || !service->IsInteractionAvailable(person, this, index)) continue;
    service->AddInteraction(person, m_objectId, index, score * modifier);
    added = true;
  }
  return added;
}

// Applies the same two tests as PoolInteractions but adds nothing to the person's search and stops
// at the first entry that passes.
bool cXObject::HasInteractionForCommodity(cXObject* person, unsigned int commodity) {
  ITreeTable* table = GetTreeTab();
  if (person == nullptr || table == nullptr) return false;
  InteractionService* service = GetInteractionService();
  for (int n = table->CountEntries() - 1; n >= 0; --n) {
    const ITreeTableEntry* entry = table->GetNthEntry(n);
    if (entry == nullptr) continue;
    const int index = entry->GetIndex();
    if (service->ScoreInteraction(person, this, index, commodity) > 0.0f &&
        service->IsInteractionAvailable(person, this, index)) {
      return true;
    }
  }
  return false;
}

// Returns the first free part, or null when each place is taken. The three outputs are overwritten
// on both paths, so callers need not preset them.
cXObject* cXObject::GetBedAvailability(int& free, int& total, bool& mine,
                                       const Neighbor* neighbor) {
  mine = false;
  if (!IsMultiTile()) {
    total = 1;
    const bool empty = GetContainedObject(0) == nullptr;
    free = empty ? 1 : 0;
    return empty ? this : nullptr;
  }
  free = 0;
  total = 0;
  cXObject* first = nullptr;
  cXObject* own = neighbor != nullptr ? GetInteractionService()->NeighborPerson(neighbor) : nullptr;
  // The callback returns false even after finding a free place, because free and total need a
  // count over the whole group. Parts that do not lead their interactions, such as a footboard,
  // are not places and are skipped.
  AnyGroupPart([&](cXObject* part) {
    if (!part->IsInteractionLeader()) return false;
    total += 1;
    cXObject* occupant = part->GetContainedObject(0);
    if (occupant == nullptr) {
      free += 1;
      if (first == nullptr) first = part;
    } else if (own != nullptr && occupant == own) {
      mine = true;
    }
    return false;
  });
  return first;
}

// --- Synchronised animation.

cXObject* cXObject::ResolveSyncPartner(signed char packed, cXObject* resolver) {
  if (resolver == nullptr) return nullptr;
  short id = 0;
  // The cast keeps operand bytes of 0x80 and above from being sign-extended. The ID is read in the
  // resolver's context, so the same byte can name different partners for different resolvers.
  if (resolver->GetValueFromShortOwnerCombo(static_cast<uint8_t>(packed), &id) != 1) return nullptr;
  return GetObjectFromID(id);
}

void cXObject::ValidateSyncPartner() {
  if (m_syncPartner == nullptr) return;
  // The partner is kept across ticks and may have been killed meanwhile: only a live object of the
  // manager is still a partner.
  ObjectModule* objects = InteractionsModule();
  if (objects == nullptr || !objects->IsValidObject(m_syncPartner)) m_syncPartner = nullptr;
}

cXObject* cXObject::GetSyncObject() {
  ValidateSyncPartner();
  return m_syncPartner;
}

// Naming the current partner again leaves its wait time running; a new partner restarts it from
// zero. No partner, or the object itself, clears the wait and returns false.
bool cXObject::SetSyncObject(signed char packed, cXObject* resolver) {
  cXObject* partner = ResolveSyncPartner(packed, resolver);
  if (partner == nullptr || partner == this) {
    m_syncPartner = nullptr;
    m_syncWait = 0.0f;
    m_waitingForSync = false;
    return false;
  }
  ValidateSyncPartner();
  if (partner != m_syncPartner) {
    m_syncPartner = partner;
    m_syncWait = 0.0f;
    m_waitingForSync = true;
  }
  return true;
}

int cXObject::SyncObjectIsReady(signed char packed, float* elapsed) {
  if (elapsed != nullptr) *elapsed = 0.0f;
  ValidateSyncPartner();
  cXObject* partner = ResolveSyncPartner(packed, this);
  if (partner == nullptr || partner == this) {
    ClearSyncState();
    return -1;
  }
  if (partner != m_syncPartner) {
    m_syncPartner = partner;
    m_syncWait = 0.0f;
    m_waitingForSync = true;
    m_syncStartFrame = _framecount;
  } else {
    m_syncWait += _dt;
  }
  return SyncCommonStep(elapsed) ? 1 : 2;
}

// Works on the partner already set and returns 1 or 0. Time is added on the first call too, so
// with 0.5 s ticks the sixth call reaches the timeout.
int cXObject::SyncObjectIsReady(float* elapsed) {
  if (elapsed != nullptr) *elapsed = 0.0f;
  m_syncWait += _dt;
  ValidateSyncPartner();
  return SyncCommonStep(elapsed) ? 1 : 0;
}

bool cXObject::SyncCommonStep(float* elapsed) {
  cXObject* partner = m_syncPartner;
  if (partner == nullptr) {
    // No partner (or one that went): nothing to wait for.
    m_syncWait = 0.0f;
    m_waitingForSync = false;
    return true;
  }
  // Both name each other, so this side starts now. The first to get here finds the other still
  // waiting, stamps the other's start frame and keeps the link. The second finds the first no
  // longer waiting, unlinks both and reports how long ago the first started: stamped at 300 and
  // reached at 312 with 0.5 s frames gives 6.0 s.
  if (partner->m_syncPartner == this) {
    m_syncWait = 0.0f;
    m_waitingForSync = false;
    if (partner->m_waitingForSync) {
      partner->m_syncStartFrame = _framecount;
    } else {
      partner->m_syncPartner = nullptr;
      m_syncPartner = nullptr;
      // The comparison keeps the frame difference above zero; within the same frame elapsed stays
      // at the 0 written by the caller.
      if (elapsed != nullptr && _framecount > m_syncStartFrame)
        *elapsed = static_cast<float>(_framecount - m_syncStartFrame) * _dt;
    }
    return true;
  }
  // The link stays after a timeout, so a partner that answers later still finds itself named here
  // and starts.
  if (m_syncWait >= kSyncTimeout) {
    m_syncWait = 0.0f;
    m_waitingForSync = false;
    return true;
  }
  return false;
}
