/*
 * Decides which level objects and mid-lot pieces should have instances, and queues load and unload
 * requests for the streamer. Each Update refreshes the centre, judges a slice of the object list
 * and the full mid-lot list by range and rule, then hands mLoadList and mUnloadList to the
 * streamer. The loading, loaded and unloading flags on each object record where it stands, and
 * UpdateStreamable reconciles a new request with queued ones for the same key. Completion
 * callbacks move the flags on and keep the loaded set and the person count. They act only on the
 * thread that constructed the manager.
 */
#include "game/level/streaming/ViewableRegionMgr.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/core/EClock.h"
#include "base/thread/EAutoMutex.h"
#include "engine/resource/EDatasetManager.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/level/MidLotObject.h"
#include "game/level/ERLevel.h"
#include "game/level/streaming/MidLotStreamable.h"
#include "game/level/streaming/ObjectStreamable.h"
#include "game/level/streaming/StreamableBudget.h"
#include "game/level/streaming/StreamerMgr.h"
#include "game/level/streaming/StreamingServices.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/objects/cXShell.h"
#include "game/simulator/objects/cXVehicle.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ITukInstance.h"
#include "platform/os/os.h"

double (*ViewableRegionMgr::s_clock)() = nullptr;

namespace {

// The waits, the clock's minimum showing time and the radius growth all read time here, so
// installing s_clock moves them together.
double Now() { return ViewableRegionMgr::s_clock != nullptr ? ViewableRegionMgr::s_clock() : _sysclock.GetSec(); }

cXObject* SelectedPerson() {
  const StreamingServices& services = GetStreamingServices();
  return services.selectedPerson != nullptr ? services.selectedPerson() : nullptr;
}

// An active lot whose shell is missing counts as no active lot, which switches the load rule to
// its range-only branch and turns off both lot waits.
LogicalLot* ActiveLotWithShell() {
  LogicalLot* active = LotsLayout::Instance()->GetActiveLogicalLot();
  return active != nullptr && active->GetShell() != nullptr ? active : nullptr;
}

// A part of a multi-tile object whose definition has no animation definitions: it follows its
// group and gets no request of its own.
bool IsPartWithoutAnimations(cXObject* object) {
  // A part with no definition at all is treated like one with zero animation definitions. Such
  // parts get their loaded flag from the group in OnLoadCompleted and OnUnLoadCompleted.
  if (!object->IsMultiTile()) return false;
  const ObjDefinition* def = object->GetDef();
  uint32_t count = 0;
  return def == nullptr || ObjDefFields::AnimDefs(*def, &count) == nullptr || count == 0;
}

bool IsActiveServiceTuk(cXObject* person) {
  Neighbor* neighbor = person->GetNeighbor();
  return neighbor != nullptr && neighbor->IsActiveServiceNPC();
}

// Without a spawner the answer is false, so a person who reaches the last test of the in-game rule
// is then not loaded.
bool IsTukSpawned(cXObject* person) {
  const SpawnerManager* spawner = GetSpawnerManager();
  return spawner != nullptr && spawner->IsTukSpawned(person);
}

EVec3 ObjectPosition(cXObject* object) {
  if (object->IsVehicle()) return static_cast<cXVehicle*>(object)->GetPosition();
  return object->GetLocationVec();
}

}  // namespace

// ---- the rules --------------------------------------------------------------------------------

bool ShouldLoadObjectFtor::ShouldKeepObjectLoaded(cXObject* object) {
  // A non-zero countdown keeps the object by itself. The tests below it need a selected person
  // with a Neighbor record and answer false without one.
  if (object->GetData(ViewableRegionMgr::kCountdownAttribute) != 0) return true;
  cXObject* selected = SelectedPerson();
  Neighbor* record = selected != nullptr ? selected->GetNeighbor() : nullptr;
  if (record == nullptr) return false;
  const StreamingServices& services = GetStreamingServices();
  if (services.keepsLoaded != nullptr && services.keepsLoaded(selected, object)) return true;
  if (object->IsPerson()) {
    Neighbor* other = object->GetNeighbor();
    if (other != nullptr && record->LivesInSameHome(other)) return true;
  }
  return false;
}

// The early returns hold at any distance and skip the spawn test at the end, so their order
// matters: a forced, selected or kept person is loaded even when the spawner does not list it.
bool InGameShouldLoadObjectFtor::operator()(const EVec3&, cXObject* object, bool person, int lotId,
                                             bool inRange) {
  if (object->GetData(ViewableRegionMgr::kForcedLoadAttribute) == 1) return true;
  if (object == SelectedPerson()) return true;
  if (ShouldKeepObjectLoaded(object)) return true;
  // A shell without a LOD stays requested however far away it is.
  if (object->IsShell() && !static_cast<cXShell*>(object)->HaveLOD()) return true;
  const int objectLot = object->GetData(ViewableRegionMgr::kLotAttribute);
  bool load;
  // With the centre on a valid lot, lot membership replaces range. For lotId 5, an object whose
  // lot attribute is 5 loads at any distance, while a non-person with attribute 3 does not load
  // even when close. Persons also qualify by range alone.
  if (lotId != LotsLayout::kInvalidLotID && ActiveLotWithShell() != nullptr) {
    load = (object->IsVehicle() && objectLot == 0) || (person && inRange) || objectLot == lotId;
  } else {
    // Off the lots, or with no active shell, range is required first. Portals, shells, persons and
    // objects in room 0 then pass whatever lot they carry.
    load = inRange && (person || object->IsShell() || object->IsPortal() || object->GetRoom() == 0 ||
                       objectLot == lotId);
  }
  if (load && person) load = IsTukSpawned(object);
  return load;
}

// Unlike the in-game rule, this one demands both range and lot membership, and tests neither
// kForcedLoadAttribute nor the spawner itself. Only the selected person and the kept objects
// escape the range test.
bool BBShouldLoadObjectFtor::operator()(const EVec3&, cXObject* object, bool, int lotId,
                                         bool inRange) {
  const int objectLot = object->GetData(ViewableRegionMgr::kLotAttribute);
  const bool onLot =
      object->IsShell() || (object->IsVehicle() && objectLot == 0) || objectLot == lotId;
  return (inRange && onLot) || object == SelectedPerson() || ShouldKeepObjectLoaded(object);
}

// ---- the manager ------------------------------------------------------------------------------

ViewableRegionMgr::ViewableRegionMgr() : mOwnerThread(OSGetCurrentThread()) {
  mRadiusGrownAt = float(Now());
  SetShouldLoadObjectFtor(new InGameShouldLoadObjectFtor());
}

bool ViewableRegionMgr::IsApplicationThread() const { return OSGetCurrentThread() == mOwnerThread; }

// Takes ownership of the rule and destroys the previous one. UpdateObject calls the rule without a
// null check, so one must be installed whenever objects are scanned.
void ViewableRegionMgr::SetShouldLoadObjectFtor(ShouldLoadObjectFtor* rule) {
  mShouldLoadFtor.reset(rule);
}

// Deletions reported by other threads are settled before the scan, and the lists are handed over
// last so that requests made in this pass reach the streamer in the same call.
void ViewableRegionMgr::Update() {
  GrowRadiusScale(float(Now()));
  CleanObjectDeletedList();
  UpdateObjects(UpdateTuksPosition(), kNoFilter);
  UpdateMidLotObjects(UpdateTuksPosition());
  UpdateLoad();
  UpdateUnLoad();
}

// Judges every object in one go, where UpdateObjects takes only a slice, and sends the loads at
// once. Unload requests stay in mUnloadList until the next UpdateUnLoad.
void ViewableRegionMgr::InitStartupObjects(unsigned int filter) {
  const EVec3 centre = UpdateTuksPosition();
  ObjectModule* objects = GetObjectModule();
  if (objects != nullptr) {
    // The lot lookup is given the centre with x and y exchanged; UpdateObjects does the same, and
    // the two must agree.
    const int lotId = LotsLayout::Instance()->GetLogicalLotIDFromPosition(EVec3(centre.y, centre.x, 0.0f));
    // A start on the player's own lot is no step onto it: its objects are queued at once, as on
    // the first step, but the start waits for the streamer behind the loading screen itself, so
    // neither the scan nor the simulator is held behind the loading clock. (That pause would
    // also cancel the game speed the household was saved with.)
    if (NeedToWaitForPlayerLogicalLot(lotId)) mPlayerLotEnteredAt = Now() - kPlayerLotWait;
    for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
      UpdateObject(o, lotId, centre, filter);
  }
  UpdateLoad();
}

void ViewableRegionMgr::InitStartupMidLotObjects() {
  UpdateMidLotObjects(UpdateTuksPosition());
  UpdateLoad();
}

// Mid-lot pieces are judged by range alone, with no rule and no lot waits, and the full list is
// walked on each call. A missing house or level means there is nothing to do.
void ViewableRegionMgr::UpdateMidLotObjects(const EVec3& centre) {
  EHouse* house = EHouse::GetCurrentHouse();
  ERLevel* level = house != nullptr ? house->GetCurrentERLevel() : nullptr;
  if (level == nullptr) return;
  for (auto it = level->GetMidLotObjectListBegin(); it != level->GetMidLotObjectListEnd(); ++it) {
    MidLotObject* piece = *it;
    const float radius = GetStreamingRadius(piece->GetClippingDistance(), false);
    const bool inRange = IsInViewingRange(piece->GetTransForm(), centre, radius);
    // A piece marked for unloading does not count as loaded here, so coming back into range makes
    // a new load request that cancels the unload.
    const bool loadedOrLoading =
        (piece->TestStreamFlagLoaded() || piece->TestStreamFlagLoading()) &&
        !piece->TestStreamFlagUnloading();
    if (inRange) {
      if (loadedOrLoading) continue;
      auto request = std::make_shared<MidLotStreamable>(
          piece, Streamable::kStreamOpLoad | Streamable::kStreamOpFade);
      request->AddHandle(this);
      // Only a piece with a pending unload can have an opposing entry to remove, so the other
      // branch appends directly. The unloading flag is cleared before loading is set, which keeps
      // the two from being set together.
      if (piece->TestStreamFlagUnloading()) {
        piece->SetStreamFlagUnloading(false);
        if (UpdateStreamable(request)) mLoadList.push_back(request);
      } else {
        mLoadList.push_back(request);
      }
      piece->SetStreamFlagLoading(true);
    } else {
      // Pieces that are neither loaded nor loading, and those already on their way out, need no
      // request.
      const bool loaded = piece->TestStreamFlagLoaded() && !piece->TestStreamFlagUnloading();
      if (!loaded && !piece->TestStreamFlagLoading()) continue;
      auto request = std::make_shared<MidLotStreamable>(
          piece, Streamable::kStreamOpUnload | Streamable::kStreamOpFade);
      request->AddHandle(this);
      // Leaving range in mid-load turns the load round: the flag is cleared and UpdateStreamable
      // drops the load request if it is still queued.
      if (piece->TestStreamFlagLoading()) {
        piece->SetStreamFlagLoading(false);
        if (UpdateStreamable(request)) mUnloadList.push_back(request);
      } else {
        mUnloadList.push_back(request);
      }
      piece->SetStreamFlagUnloading(true);
    }
  }
}

// Skips the range test. A piece that is already loaded is requested again; only one that is
// loading is left alone.
void ViewableRegionMgr::ForceUpdateMidLotObject(MidLotObject* object) {
  if (object == nullptr || object->TestStreamFlagLoading()) return;
  auto request = std::make_shared<MidLotStreamable>(
      object, Streamable::kStreamOpLoad | Streamable::kStreamOpFade);
  request->AddHandle(this);
  // An unload still pending is cancelled, so that loading and unloading are never set together.
  if (object->TestStreamFlagUnloading()) {
    object->SetStreamFlagUnloading(false);
    if (UpdateStreamable(request)) mLoadList.push_back(request);
  } else {
    mLoadList.push_back(request);
  }
  object->SetStreamFlagLoading(true);
}

// Queues an unload for the shell of each lot without looking at its loaded flag or checking for
// duplicates. Nothing is sent here; the requests leave with the next UpdateUnLoad.
void ViewableRegionMgr::InitStartupShells() {
  for (LogicalLot* lot : LotsLayout::Instance()->GetLogicalLots()) {
    cXObject* shell = lot != nullptr ? lot->GetShell() : nullptr;
    if (shell == nullptr) continue;
    auto request = std::make_shared<ObjectStreamable>(
        shell, Streamable::kStreamOpUnload | Streamable::kStreamOpFade);
    request->AddHandle(this);
    mUnloadList.push_back(request);
    shell->SetStreamFlagUnloading(true);
  }
}

// The interactor's position wins. Without one the previous centre stays, except that a negative
// mCentre.x lets the selected person's location take its place. With neither available, the old
// value is returned unchanged.
EVec3 ViewableRegionMgr::UpdateTuksPosition() {
  const StreamingServices& services = GetStreamingServices();
  EVec3 position;
  int type = 0;
  cXObject* held = nullptr;
  if (services.playerInteractor != nullptr && services.playerInteractor(&position, &type, &held)) {
    mCentre = position;
  } else if (mCentre.x < 0.0f) {
    if (cXObject* selected = SelectedPerson()) mCentre = selected->GetLocationVec();
  }
  return mCentre;
}

// Spreads the scan over several passes: 250 live objects give a limit of 25, so a full round takes
// ten calls. The cursor survives between calls, and when it runs off the end the pass stops short
// and the next call starts again from the first object.
void ViewableRegionMgr::UpdateObjects(const EVec3& centre, unsigned int filter) {
  ObjectModule* objects = GetObjectModule();
  if (objects == nullptr) return;
  const uint32_t limit = ScanLimit(uint32_t(objects->GetNumObjects()));
  const int lotId =
      LotsLayout::Instance()->GetLogicalLotIDFromPosition(EVec3(centre.y, centre.x, 0.0f));
  if (mUpdateCursor == nullptr) mUpdateCursor = objects->GetFirst();
  for (uint32_t n = 0; n < limit && mUpdateCursor != nullptr; ++n) {
    cXObject* object = mUpdateCursor;
    // The decision may delete nothing, but take the next one first all the same.
    mUpdateCursor = object->GetNext();
    UpdateObject(object, lotId, centre, filter);
  }
}

// The filter bits add up: an object passes when it matches at least one of them. The caller deals
// with kNoFilter, which would match nothing here.
bool ViewableRegionMgr::PassesUpdateFilter(cXObject* object, bool person, unsigned int filter) const {
  if ((filter & kFilterPersons) != 0 && person) return true;
  if ((filter & kFilterSelected) != 0 && object == SelectedPerson()) return true;
  if ((filter & kFilterObjects) != 0 && !person) return true;
  return false;
}

// Takes one object from position to request. The early returns leave its flags untouched, so an
// object skipped now is simply judged again on a later round.
void ViewableRegionMgr::UpdateObject(cXObject* object, int lotId, const EVec3& centre,
                                     unsigned int filter) {
  if (object == nullptr) return;
  const EVec3 position = ObjectPosition(object);
  // Both coordinates must be at or below -1 for the object to be skipped; a position with just one
  // of them there is still judged.
  if (position.x <= -1.0f && position.y <= -1.0f) return;
  if (!object->IsInitDone()) return;
  const bool person = object->IsPerson();
  if (filter != kNoFilter && !PassesUpdateFilter(object, person, filter)) return;
  // The waits belong to the lot under the centre, not to this object, so while one lasts every
  // object that gets this far is put off. The clock and the pause are started once, guarded by
  // mLoadingClockShown.
  if (NeedToWaitForLogicalLotDataset(lotId) || NeedToWaitForPlayerLogicalLot(lotId)) {
    if (!mLoadingClockShown) {
      if (GetStreamingServices().showLoadingClock != nullptr)
        GetStreamingServices().showLoadingClock(true);
      if (cSimulator* simulator = GetSimulator()) simulator->IncPause();
      mLoadingClockShown = true;
      mClockShownAt = Now();
    }
    return;
  }
  if (mLoadingClockShown) {
    // Once the wait is over the clock still stays up for at least kLoadingClockMin, and no object
    // is judged until that has passed.
    if (Now() - mClockShownAt < kLoadingClockMin) return;
    HideLoadingClock();
  }
  // Recorded only when no wait holds, so during a wait it still names the lot of the last object
  // judged.
  mLastLotId = lotId;
  // Persons keep their full radius while the centre is on no lot, even when memory has shrunk the
  // radius of everything else.
  const bool fullRadius = person && lotId == LotsLayout::kInvalidLotID;
  const float radius = GetStreamingRadius(float(object->GetStreamingRadius()), fullRadius);
  const bool inRange = IsInViewingRange(position, centre, radius);
  // A vehicle is requested whatever its range and the installed rule say, so this path never
  // unloads one.
  if (object->IsVehicle() || (*mShouldLoadFtor)(centre, object, person, lotId, inRange)) {
    UpdateObjectForLoading(object, centre);
  } else {
    UpdateObjectForUnloading(object);
  }
}

bool ViewableRegionMgr::NeedToWaitForLogicalLotDataset(int lotId) {
  LotsLayout* layout = LotsLayout::Instance();
  // Nothing is awaited off the lots, without an active shell or on the player's own lot, which has
  // its own wait. A reference held for another lot is given back at the same time.
  if (lotId == LotsLayout::kInvalidLotID || ActiveLotWithShell() == nullptr ||
      lotId == layout->GetPlayerLogicalLotId()) {
    ReleaseLotDataset();
    return false;
  }
  char name[32];
  // Lot 12 gives the name LogicalLot_12. The longest int needs 11 characters after the 11 of the
  // prefix, so the buffer has room to spare.
  std::snprintf(name, sizeof name, "LogicalLot_%d", lotId);
  const uint32_t id = EResourceManager::CalcId(name);
  // A lot with no such dataset has nothing to wait for.
  if (!_datasetman.IsValid(id)) return false;
  if (mLotDatasetId == 0) {
    mLotDatasetId = id;
    mLotDatasetFailed = false;
    _datasetman.AddRefAsync(id);
    return true;
  }
  // A load that failed leaves nothing to wait for (and no reference to release).
  if (!mLotDatasetFailed && _datasetman.TakeFailedLoad(mLotDatasetId)) mLotDatasetFailed = true;
  if (mLotDatasetFailed || _datasetman.GetRef(mLotDatasetId) != nullptr) return false;
  if (lotId == mLastLotId) return true;
  ReleaseLotDataset();
  return false;
}

// Gives back the one reference taken by AddRefAsync, unless the load failed, and resets the id to
// 0, which stands for no dataset held. Calling it again is harmless for that reason.
void ViewableRegionMgr::ReleaseLotDataset() {
  if (mLotDatasetId != 0 && !mLotDatasetFailed && _datasetman.IsValid(mLotDatasetId))
    _datasetman.DelRefAsync(mLotDatasetId, EResourceManager::kDelRefNormal);
  mLotDatasetId = 0;
  mLotDatasetFailed = false;
}

// Stepping onto the player's lot queues all its objects and then holds the scan for kPlayerLotWait
// seconds. Later calls only compare times, and leaving the lot arms the first step again.
bool ViewableRegionMgr::NeedToWaitForPlayerLogicalLot(int lotId) {
  LotsLayout* layout = LotsLayout::Instance();
  if (lotId != LotsLayout::kInvalidLotID && ActiveLotWithShell() != nullptr &&
      lotId == layout->GetPlayerLogicalLotId()) {
    if (mFirstStepOnLot) {
      mFirstStepOnLot = false;
      // These objects go straight to loading, past the load rule and the range test, though the
      // checks for flags, parts and the person cap still apply.
      if (ObjectModule* objects = GetObjectModule())
        for (cXObject* o = objects->GetFirst(); o != nullptr; o = o->GetNext())
          if (o->GetData(kLotAttribute) == lotId) UpdateObjectForLoading(o, mCentre);
      mPlayerLotEnteredAt = Now();
      return true;
    }
    return Now() - mPlayerLotEnteredAt < kPlayerLotWait;
  }
  mFirstStepOnLot = true;
  return false;
}

// Queues a load unless the object is already loaded or loading. One that is being unloaded passes
// the first test, because its unload has to be turned round.
void ViewableRegionMgr::UpdateObjectForLoading(cXObject* object, const EVec3& centre) {
  (void)centre;
  if ((object->TestStreamFlagLoaded() || object->TestStreamFlagLoading()) &&
      !object->TestStreamFlagUnloading())
    return;
  if (IsPartWithoutAnimations(object)) return;
  const bool person = object->IsPerson();
  // At the cap, ordinary persons are refused and tried again on a later scan. An active service
  // person is let in after the farthest other one is sent away; as that unload is counted only on
  // completion, the count can stand above the cap for a while.
  if (person && mPersonInstanceCount >= kPersonInstanceCap) {
    if (!IsActiveServiceTuk(object)) return;
    ForceUnloadFarthestTuk();
  }
  auto request = std::make_shared<ObjectStreamable>(
      object, Streamable::kStreamOpLoad | Streamable::kStreamOpFade |
                  (person ? Streamable::kStreamOpPerson : 0u));
  request->AddHandle(this);
  // Counted when requested rather than when loaded, so that queued loads use up the cap too. The
  // count falls again when an unload carrying kStreamOpPerson completes.
  if (person) ++mPersonInstanceCount;
  if (object->TestStreamFlagUnloading()) {
    // The unload it cancels had counted the person out already.
    if (person) DecrementPersonInstanceCount();
    object->SetStreamFlagUnloading(false);
    if (UpdateStreamable(request)) mLoadList.push_back(request);
  } else {
    mLoadList.push_back(request);
  }
  if (object->TestStreamFlagLoading())
    OSPanic("ViewableRegionMgr", __LINE__, "Streamer: Object is loading and we are adding it again!?\n");
  object->SetStreamFlagLoading(true);
}

// The counterpart of UpdateObjectForLoading. The person bit in the operation is what makes
// OnUnLoadCompleted lower the person count, so the count is not touched here.
void ViewableRegionMgr::UpdateObjectForUnloading(cXObject* object) {
  const bool loaded = object->TestStreamFlagLoaded() && !object->TestStreamFlagUnloading();
  if (!loaded && !object->TestStreamFlagLoading()) return;
  if (IsPartWithoutAnimations(object)) return;
  const bool person = object->IsPerson();
  auto request = std::make_shared<ObjectStreamable>(
      object, Streamable::kStreamOpUnload | Streamable::kStreamOpFade |
                  (person ? Streamable::kStreamOpPerson : 0u));
  request->AddHandle(this);
  // A load still under way is cancelled by clearing its flag. Should it complete all the same,
  // OnLoadCompleted sees the flag gone and does not register the object.
  if (object->TestStreamFlagLoading()) {
    object->SetStreamFlagLoading(false);
    if (UpdateStreamable(request)) mUnloadList.push_back(request);
  } else {
    mUnloadList.push_back(request);
  }
  object->SetStreamFlagUnloading(true);
}

// Compares squared distances, height included, which gives the same order as real ones. Active
// service persons are exempt; with no candidate left nothing is unloaded and the caller goes on
// regardless.
void ViewableRegionMgr::ForceUnloadFarthestTuk() {
  SpawnerManager* spawner = GetSpawnerManager();
  if (spawner == nullptr) return;
  std::vector<cXObject*> spawned;
  spawner->GetSpawnedPeople(spawned);
  cXObject* farthest = nullptr;
  // Starts below zero so that a person standing exactly on the centre, at distance 0, can still be
  // chosen.
  float farthestDistance = -1.0f;
  for (cXObject* person : spawned) {
    if (person == nullptr || !person->IsPerson() || person->GetETukPerson() == nullptr) continue;
    if (IsActiveServiceTuk(person)) continue;
    const EVec3 at = person->GetLocationVec();
    const float dx = at.x - mCentre.x, dy = at.y - mCentre.y, dz = at.z - mCentre.z;
    const float distance = dx * dx + dy * dy + dz * dz;
    if (distance > farthestDistance) {
      farthest = person;
      farthestDistance = distance;
    }
  }
  if (farthest != nullptr) UpdateObjectForUnloading(farthest);
}

// The attribute stays set until RemoveForceObjectLoading. If a lot wait or an unfinished init
// makes UpdateObject return early now, later scans still find the attribute, and the in-game rule
// then asks for the load.
void ViewableRegionMgr::ForceObjectLoading(cXObject* object) {
  if (object == nullptr) return;
  object->SetData(kForcedLoadAttribute, 1);
  UpdateObject(object, 0, mCentre, kNoFilter);
}

void ViewableRegionMgr::RemoveForceObjectLoading(cXObject* object) {
  if (object != nullptr) object->SetData(kForcedLoadAttribute, 0);
}

// Uses the object's own radius with neither the memory scale nor the default for 0, so the answer
// can differ from the one the scan works with.
bool ViewableRegionMgr::IsObjectInViewingRange(cXObject* object) const {
  if (object == nullptr) return false;
  return IsInViewingRange(object->GetLocationVec(), mCentre, float(object->GetStreamingRadius()));
}

// The set and the loaded flag change together here and in UnregisterLoadedObject; altering one
// alone would leave them in disagreement.
void ViewableRegionMgr::RegisterLoadedObject(cXObject* object) {
  mLoadedObjects.insert(object);
  object->SetStreamFlagLoaded(true);
}

void ViewableRegionMgr::UnregisterLoadedObject(cXObject* object) {
  mLoadedObjects.erase(object);
  object->SetStreamFlagLoaded(false);
}

void ViewableRegionMgr::OnLoadCompleted(Streamable* streamable) {
  if (!IsApplicationThread()) return;
  if (streamable->GetSreamableType() == Streamable::kStreamableMidLot) {
    MidLotObject* piece = static_cast<MidLotStreamable*>(streamable)->GetMidLotObject();
    piece->SetStreamFlagLoaded(true);
    piece->SetStreamFlagLoading(false);
    return;
  }
  cXObject* object = static_cast<ObjectStreamable*>(streamable)->GetObject();
  // A cleared loading flag means the load was cancelled while under way, so its result is not
  // registered.
  if (object == nullptr || !object->TestStreamFlagLoading()) return;
  object->SetStreamFlagLoading(false);
  RegisterLoadedObject(object);
  // Parts without animation definitions had no request of their own, so they are marked loaded
  // along with the object that did.
  if (object->IsMultiTile())
    object->AnyGroupPart([this](cXObject* part) {
      if (IsPartWithoutAnimations(part)) RegisterLoadedObject(part);
      return false;
    });
}

void ViewableRegionMgr::OnUnLoadCompleted(Streamable* streamable) {
  if (!IsApplicationThread()) return;
  if (streamable->GetSreamableType() == Streamable::kStreamableMidLot) {
    MidLotObject* piece = static_cast<MidLotStreamable*>(streamable)->GetMidLotObject();
    piece->SetStreamFlagLoaded(false);
    piece->SetStreamFlagUnloading(false);
    return;
  }
  // The count is lowered before the null test on purpose of order: a person request is counted out
  // even when its object pointer is null.
  if ((streamable->GetStreamableOperation() & Streamable::kStreamOpPerson) != 0)
    DecrementPersonInstanceCount();
  cXObject* object = static_cast<ObjectStreamable*>(streamable)->GetObject();
  if (object == nullptr) return;
  if (object->IsMultiTile())
    object->AnyGroupPart([this](cXObject* part) {
      if (IsPartWithoutAnimations(part)) UnregisterLoadedObject(part);
      return false;
    });
  UnregisterLoadedObject(object);
  object->SetStreamFlagUnloading(false);
}

// May be called from any thread. Off the application thread the object is only noted, once, and
// settled by the next CleanObjectDeletedList, which writes to its flags; it must therefore still
// exist at that point.
void ViewableRegionMgr::RemoveDeletedObject(cXObject* object) {
  if (object == nullptr) return;
  if (!IsApplicationThread()) {
    EAutoMutex hold(mDeletedMutex);
    if (std::find(mDeletedObjects.begin(), mDeletedObjects.end(), object) == mDeletedObjects.end())
      mDeletedObjects.push_back(object);
    return;
  }
  RemoveDeletedObjectNow(object);
}

// Treats the object as unloaded at once, while its pointer can still be used, and leaves the
// streamer a delete request to carry out.
void ViewableRegionMgr::RemoveDeletedObjectNow(cXObject* object) {
  object->SetStreamFlagLoading(false);
  object->SetStreamFlagUnloading(false);
  auto listed = std::find_if(mUnloadList.begin(), mUnloadList.end(),
                             [object](const std::shared_ptr<Streamable>& s) {
                               return s->GetBaseObject() == object;
                             });
  if (listed != mUnloadList.end()) mUnloadList.erase(listed);
  auto request = std::make_shared<ObjectStreamable>(
      object, Streamable::kStreamOpUnload | Streamable::kStreamOpDelete |
                  (object->IsPerson() ? Streamable::kStreamOpPerson : 0u));
  // Called only to drop a queued load for the same key. The result is ignored because the delete
  // request has to be queued in any case.
  UpdateStreamable(request);
  // This request gets no AddHandle, so its completion is booked here by hand: flags, loaded set,
  // group parts and person count.
  OnUnLoadCompleted(request.get());
  mUnloadList.push_back(request);
}

void ViewableRegionMgr::CleanObjectDeletedList() {
  EAutoMutex hold(mDeletedMutex);
  for (cXObject* object : mDeletedObjects) RemoveDeletedObjectNow(object);
  mDeletedObjects.clear();
}

void ViewableRegionMgr::ObjectBailingOut(cXObject* object) {
  // The cursor must not point at a dying object. Null makes the next scan start again from the
  // first one.
  if (object == mUpdateCursor) mUpdateCursor = nullptr;
  // An object destroyed without passing through RemoveDeletedObject (the object manager's own
  // teardown) leaves no pointer behind in the loaded set.
  mLoadedObjects.erase(object);
}

// Raises the scale by one step when it is below 1, both memory limits are exceeded and more than
// kGrowthPeriod has passed since the last step. Time alone does not grow it: the memory tests come
// first.
void ViewableRegionMgr::GrowRadiusScale(float now) {
  if (mRadiusScale >= 1.0f) return;
  const StreamableBudget::HeapStats& stats = StreamableBudget::Stats();
  const int64_t textureAndModel =
      stats.freeMemory(stats.textureHeap()) + stats.freeMemory(stats.modelHeap());
  if (textureAndModel <= kGrowthTextureAndModelFree) return;
  if (stats.freeMemory(stats.resourceHeap()) <= kGrowthResourceFree) return;
  if (now - mRadiusGrownAt <= kGrowthPeriod) return;
  mRadiusScale += GetRadiusStep();
  mRadiusGrownAt = now;
}

// Author mode answers the largest float, whose square overflows to infinity, so any finite
// distance is in range. Otherwise 0 means the default. A radius of 40 at scale 0.5 becomes 20, or
// kMinScaledRadius if that is larger; the minimum is not applied when the scale is ignored.
float ViewableRegionMgr::GetStreamingRadius(float radius, bool ignoreScale) const {
  if (GetHouseServices().isAuthorMode != nullptr && GetHouseServices().isAuthorMode()) return std::numeric_limits<float>::max();
  if (radius == 0.0f) radius = kDefaultStreamingRadius;
  if (!ignoreScale) radius = std::max(radius * mRadiusScale, kMinScaledRadius);
  return radius;
}

// Measured in the ground plane, ignoring height, and without a square root. The edge is outside:
// offsets 3 and 4 with radius 5 compare 25 < 25 and fail.
bool ViewableRegionMgr::IsInViewingRange(const EVec3& position, const EVec3& centre, float radius) {
  const float dx = position.x - centre.x;
  const float dy = position.y - centre.y;
  return dx * dx + dy * dy < radius * radius;
}

uint32_t ViewableRegionMgr::ScanLimit(uint32_t liveObjects) {
  // A tenth fixed once at the first scan would be 0 on a lot of fewer than ten objects, and
  // nothing would ever stream there.
  return std::max<uint32_t>(1, liveObjects / 10);
}

namespace {

StreamableList::iterator FindKey(StreamableList& list, const void* key) {
  return std::find_if(list.begin(), list.end(),
                      [key](const std::shared_ptr<Streamable>& s) { return s->GetKey() == key; });
}

}  // namespace

// Reconciles a request with the queued entries of the same key and tells the caller whether to
// append it. An opposite entry is erased: an unload arriving on a queued load removes the load and
// is appended. If the erased entry had a non-zero GetDeleteTryCount, the new request is not
// appended either. A request matching a queued one is a duplicate and answers false.
bool ViewableRegionMgr::UpdateStreamable(const std::shared_ptr<Streamable>& request) {
  bool append = true;
  const uint32_t op = request->GetStreamableOperation();
  const void* key = request->GetKey();
  if (auto it = FindKey(mUnloadList, key); it != mUnloadList.end()) {
    if ((op & Streamable::kStreamOpLoad) != 0) {
      if ((*it)->GetDeleteTryCount() != 0) append = false;
      mUnloadList.erase(it);
    } else if ((op & Streamable::kStreamOpUnload) != 0) {
      append = false;
    }
  }
  if (auto it = FindKey(mLoadList, key); it != mLoadList.end()) {
    if ((op & Streamable::kStreamOpUnload) != 0) {
      if ((*it)->GetDeleteTryCount() != 0) append = false;
      mLoadList.erase(it);
    } else if ((op & Streamable::kStreamOpLoad) != 0) {
      append = false;
    }
  }
  return append;
}

void ViewableRegionMgr::QueueLoad(const std::shared_ptr<Streamable>& request) {
  if (UpdateStreamable(request)) mLoadList.push_back(request);
}

void ViewableRegionMgr::QueueUnload(const std::shared_ptr<Streamable>& request) {
  if (UpdateStreamable(request)) mUnloadList.push_back(request);
}

// Without a streamer there is nobody to hand the requests to: they are dropped.
void ViewableRegionMgr::UpdateLoad() {
  if (mStreamer != nullptr) {
    mStreamer->Load(mLoadList);
  } else {
    mLoadList.clear();
  }
}

void ViewableRegionMgr::UpdateUnLoad() {
  if (mStreamer != nullptr) {
    mStreamer->UnLoad(mUnloadList);
  } else {
    mUnloadList.clear();
  }
}

// Offers the remaining requests to the streamer one last time and resets the state for the next
// lot. False means the streamer left some in the lists.
bool ViewableRegionMgr::ShutDown() {
  UpdateLoad();
  UpdateUnLoad();
  mLoadedObjects.clear();
  mPersonInstanceCount = 0;
  SetDefaultMemoryStep();
  HideLoadingClock();
  // The next lot's first step onto the player's lot is a first step again.
  mFirstStepOnLot = true;
  return mLoadList.empty() && mUnloadList.empty();
}

// Undoes exactly one IncPause. The flag test keeps pause and release paired, so calling it while
// the clock is hidden does nothing.
void ViewableRegionMgr::HideLoadingClock() {
  if (!mLoadingClockShown) return;
  if (cSimulator* simulator = GetSimulator()) simulator->ReleasePause();
  if (GetStreamingServices().showLoadingClock != nullptr)
    GetStreamingServices().showLoadingClock(false);
  mLoadingClockShown = false;
}
