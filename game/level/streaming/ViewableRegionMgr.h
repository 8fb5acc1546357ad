// The viewable-region manager: decides which world objects and which pieces of mid-lot scenery
// should have a render instance, and queues the matching load and unload requests for the
// streamer. The region is a disc in the ground plane around a centre that follows player 0's
// cursor; its radius is the default (or per-object) streaming radius scaled by a factor that grows
// while memory is plentiful and shrinks while a memory-hungry screen is open. The application owns
// the one instance, made at its Init and deleted at its Shutdown.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "base/thread/EMutex.h"

#include "base/EVec3.h"
#include "game/level/streaming/StreamChunk.h"
#include "game/level/streaming/Streamable.h"

class EHouse;
class MidLotObject;
class StreamerMgr;
class cXObject;

// The rule that answers whether an object the scan reaches should be loaded, given the centre,
// the object, whether it is a person, the lot id of the centre and whether it is in range.
class ShouldLoadObjectFtor {
 public:
  virtual ~ShouldLoadObjectFtor() = default;
  virtual bool operator()(const EVec3& centre, cXObject* object, bool person, int lotId,
                          bool inRange) = 0;
  // Kept loaded whatever the distance: a counting-down object (attribute 25), and for the selected
  // person its home's persons, its conversation partner and its home's mailbox.
  static bool ShouldKeepObjectLoaded(cXObject* object);
};

// Live mode: forced objects, the selected person, kept objects and shells without a lower level
// of detail; around the centre persons, shells, portals, outdoor objects and the centre lot's
// objects (all of that lot's objects while a lot with a shell is active); persons only once
// spawned.
class InGameShouldLoadObjectFtor : public ShouldLoadObjectFtor {
 public:
  bool operator()(const EVec3& centre, cXObject* object, bool person, int lotId,
                  bool inRange) override;
};

// Build/buy mode: only the current lot's objects in range, the selected person and kept objects.
class BBShouldLoadObjectFtor : public ShouldLoadObjectFtor {
 public:
  bool operator()(const EVec3& centre, cXObject* object, bool person, int lotId,
                  bool inRange) override;
};

class ViewableRegionMgr : public StreamableHandle {
 public:
  // The memory scale of the streaming radius: the default, and the shrunk one of the menus that
  // need memory for their panels; its growth step while unlocked, at most every kGrowthPeriod s.
  static constexpr float kDefaultRadiusScale = 0.1f;
  static constexpr float kShrunkRadiusScale = 0.25f;
  static constexpr float kRadiusStep = 0.05f;
  static constexpr float kGrowthPeriod = 2.0f;
  // The scale grows only while the texture and model heaps together, and the resource heap, have
  // more than this free.
  static constexpr int64_t kGrowthTextureAndModelFree = 2097152;
  static constexpr int64_t kGrowthResourceFree = 1835008;
  // A scaled radius never falls below this; a radius of 0 means the default.
  static constexpr float kMinScaledRadius = 8.0f;
  static constexpr float kDefaultStreamingRadius = 64.0f;
  // At most this many person instances are queued or loaded.
  static constexpr uint32_t kPersonInstanceCap = 12;

  // Attributes: 25 a countdown the simulation runs down (kept loaded while not 0), 65 the forced
  // mark, 72 the 1-based id of the logical lot the object belongs to (0 for none).
  static constexpr int kCountdownAttribute = 25;
  static constexpr int kForcedLoadAttribute = 65;
  static constexpr int kLotAttribute = 72;
  // The scan's filter: every object, or persons (1), the selected person (2), the rest (4).
  static constexpr unsigned int kNoFilter = 0xFFFF;
  static constexpr unsigned int kFilterPersons = 1;
  static constexpr unsigned int kFilterSelected = 2;
  static constexpr unsigned int kFilterObjects = 4;
  // The loading clock stays up at least this long; the player's own lot holds the scan this long.
  static constexpr float kLoadingClockMin = 1.0f;
  static constexpr float kPlayerLotWait = 5.0f;

  ViewableRegionMgr();
  ~ViewableRegionMgr() override = default;
  ViewableRegionMgr(const ViewableRegionMgr&) = delete;
  ViewableRegionMgr& operator=(const ViewableRegionMgr&) = delete;

  // The per-frame step (the house update in live mode): the scale grows, deleted objects are
  // processed, a tenth of the objects is decided in rotation, and the lists go to the streamer.
  void Update();
  // One scan of every object that passes the filter, handed to the streamer at once (the starts
  // of live mode and of a game from person creation).
  void InitStartupObjects(unsigned int filter);
  // The mid-lot scenery of the current level around the centre, every piece every frame.
  void UpdateMidLotObjects(const EVec3& centre);
  void InitStartupMidLotObjects();
  // Town progression changes a piece's look: it is loaded again, whatever its loaded flag says.
  void ForceUpdateMidLotObject(MidLotObject* object);
  // Every building shell of the town starts at its lower level of detail.
  void InitStartupShells();
  // The centre: player 0's interactor, else the selected person until a centre is set.
  EVec3 UpdateTuksPosition();
  void UpdateObjects(const EVec3& centre, unsigned int filter);
  void UpdateObject(cXObject* object, int lotId, const EVec3& centre, unsigned int filter);
  void UpdateObjectForLoading(cXObject* object, const EVec3& centre);
  void UpdateObjectForUnloading(cXObject* object);
  // Unloads the spawned person farthest from the centre that has an instance and is no active
  // service person.
  void ForceUnloadFarthestTuk();
  // The rule in force; the manager owns it and deletes the one it replaces.
  void SetShouldLoadObjectFtor(ShouldLoadObjectFtor* rule);
  void ForceObjectLoading(cXObject* object);
  void RemoveForceObjectLoading(cXObject* object);
  // The object's own radius (vehicles only), unscaled, around the centre.
  bool IsObjectInViewingRange(cXObject* object) const;

  // The streamer this manager hands its lists to (the application's one).
  void SetStreamerMgr(StreamerMgr* streamer) { mStreamer = streamer; }

  // Radius control: the pause menu and the person menu shrink and lock the radius when they open
  // and unlock it when they close.
  void ShrinkStreamingRadius() { mRadiusScale = kShrunkRadiusScale; }
  void SetDefaultMemoryStep() { mRadiusScale = kDefaultRadiusScale; }
  void LockStreamingRadius(bool locked) { mRadiusLocked = locked; }
  bool IsStreamingRadiusLocked() const { return mRadiusLocked; }
  float GetRadiusScale() const { return mRadiusScale; }
  // The scale's growth step: 0 while locked.
  float GetRadiusStep() const { return mRadiusLocked ? 0.0f : kRadiusStep; }
  // The first step of the frame: the scale grows by one step when it is below 1, memory is
  // plentiful and the last growth is more than kGrowthPeriod seconds ago (by the given clock).
  void GrowRadiusScale(float now);
  // The radius an object is judged with: everything in author mode (the house services' answer); 0 replaced by the default;
  // scaled (and raised to the floor) unless the scale is ignored.
  float GetStreamingRadius(float radius, bool ignoreScale) const;
  // The squared ground-plane distance (heights ignored) is below the square of the radius.
  static bool IsInViewingRange(const EVec3& position, const EVec3& centre, float radius);
  const EVec3& GetCentre() const { return mCentre; }
  void SetCentre(const EVec3& centre) { mCentre = centre; }

  // The object scan's per-frame limit for a live object count: a tenth of the objects, at least 1,
  // following the count as objects come and go.
  static uint32_t ScanLimit(uint32_t liveObjects);

  // Merges a new request with the pending lists: a load cancels a pending unload of the same
  // thing and the reverse; a second request of the same kind is dropped, and so is a new one whose
  // cancelled entry the streamer had already refused. True when the request is to be appended.
  bool UpdateStreamable(const std::shared_ptr<Streamable>& request);
  // Queue a request (after merging).
  void QueueLoad(const std::shared_ptr<Streamable>& request);
  void QueueUnload(const std::shared_ptr<Streamable>& request);
  // Hand the lists to the streamer, which leaves the refused requests in them.
  void UpdateLoad();
  void UpdateUnLoad();
  // Hands both lists to the streamer, empties the loaded set and resets the person count and the
  // scale; true when nothing was refused. The streamer's cancellation calls it until it answers
  // true. A loading clock still up goes, and its pause of the simulator with it: the lot it waited
  // for is being left, and no later scan of this lot would take either away.
  bool ShutDown();
  // The object module deletes an object: on the application thread it is unregistered at once
  // and an unload-and-delete request queued; on the background worker it is only noted, and
  // processed on the next frame (CleanObjectDeletedList).
  void RemoveDeletedObject(cXObject* object);
  void CleanObjectDeletedList();
  // The object's destructor: the scan forgets it.
  void ObjectBailingOut(cXObject* object);

  const std::unordered_set<cXObject*>& GetLoadedObjectList() const { return mLoadedObjects; }
  void RegisterLoadedObject(cXObject* object);
  void UnregisterLoadedObject(cXObject* object);

  void DecrementPersonInstanceCount() {
    if (mPersonInstanceCount > 0) --mPersonInstanceCount;
  }
  uint32_t GetPersonInstanceCount() const { return mPersonInstanceCount; }

  StreamableList& GetLoadList() { return mLoadList; }
  StreamableList& GetUnloadList() { return mUnloadList; }

  // StreamableHandle: the stream flags follow the completed requests (calls made on the
  // background worker are ignored).
  void OnLoadCompleted(Streamable* streamable) override;
  void OnUnLoadCompleted(Streamable* streamable) override;

  bool IsLoadingClockShown() const { return mLoadingClockShown; }
  // The rule in force.
  ShouldLoadObjectFtor* GetShouldLoadObjectFtor() const { return mShouldLoadFtor.get(); }

  // The scan waits while the centre is on a lot with a shell that is neither the player's lot nor
  // without a dataset "LogicalLot_<id>" in the dataset archive, until that dataset is loaded (one
  // reference held until the centre is on no such lot). Only one lot's dataset is asked for at a
  // time. A dataset whose load failed is not waited for: it will not come.
  bool NeedToWaitForLogicalLotDataset(int lotId);
  // The dataset awaited or held for a visited lot; 0 for none.
  uint32_t GetLotDatasetId() const { return mLotDatasetId; }
  // The clock the scale's growth and the waits are timed with (seconds); tests install their own.
  static double (*s_clock)();

 private:
  bool PassesUpdateFilter(cXObject* object, bool person, unsigned int filter) const;
  bool NeedToWaitForPlayerLogicalLot(int lotId);
  // Releases the visited lot's dataset (its reference, unless its load failed) and forgets it.
  void ReleaseLotDataset();
  // Hides the loading clock and releases the simulator pause it holds; nothing when it is not up.
  void HideLoadingClock();
  bool IsApplicationThread() const;
  // The application thread's part of RemoveDeletedObject.
  void RemoveDeletedObjectNow(cXObject* object);

  StreamableList mLoadList;
  StreamableList mUnloadList;
  std::unordered_set<cXObject*> mLoadedObjects;
  uint32_t mPersonInstanceCount = 0;
  EMutex mDeletedMutex;
  // Ordered by arrival, so that the next frame processes them in a defined order.
  std::vector<cXObject*> mDeletedObjects;
  float mRadiusGrownAt = 0.0f;
  float mRadiusScale = kDefaultRadiusScale;
  std::unique_ptr<ShouldLoadObjectFtor> mShouldLoadFtor;
  EVec3 mCentre{-1.0f, -1.0f, -1.0f};
  bool mRadiusLocked = false;
  cXObject* mUpdateCursor = nullptr;
  int mLastLotId = -1;
  uint32_t mLotDatasetId = 0;
  bool mLotDatasetFailed = false;
  StreamerMgr* mStreamer = nullptr;
  void* mOwnerThread = nullptr;
  // The loading clock and the player's-lot wait.
  bool mLoadingClockShown = false;
  double mClockShownAt = 0.0;
  bool mFirstStepOnLot = true;
  double mPlayerLotEnteredAt = 0.0;
};
