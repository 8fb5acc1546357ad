// The viewable-region manager: which regions of the level the camera can see and must therefore be
// streamed in. The application owns the one instance, made at its Init and deleted at its
// Shutdown.
// PENDING(ViewableRegionMgr): the regions and their visibility tests; only the object and its
// radius control exist.
#pragma once

class EHouse;

class ViewableRegionMgr {
 public:
  // The memory scale of the streaming radius: the default, and the shrunk one of the menus that
  // need memory for their panels; its growth step while unlocked.
  static constexpr float kDefaultRadiusScale = 0.1f;
  static constexpr float kShrunkRadiusScale = 0.25f;
  static constexpr float kRadiusStep = 0.05f;

  ViewableRegionMgr() = default;
  ~ViewableRegionMgr() = default;
  ViewableRegionMgr(const ViewableRegionMgr&) = delete;
  // The start-up set of objects of live mode's start (mask 2: the lot's objects). PENDING(
  // ViewableRegionMgr): the queue of streaming requests and the wait for the streamer; until the
  // streaming lands every object of the house's world gets its render instance at once. The count
  // of instances made.
  int InitStartupObjects(EHouse* house, int mask);
  ViewableRegionMgr& operator=(const ViewableRegionMgr&) = delete;

  // Radius control: the pause menu and the person menu shrink and lock the radius when they open
  // and unlock it when they close.
  void ShrinkStreamingRadius() { mRadiusScale = kShrunkRadiusScale; }
  void SetDefaultMemoryStep() { mRadiusScale = kDefaultRadiusScale; }
  void LockStreamingRadius(bool locked) { mRadiusLocked = locked; }
  bool IsStreamingRadiusLocked() const { return mRadiusLocked; }
  float GetRadiusScale() const { return mRadiusScale; }
  // The scale's growth step: 0 while locked.
  float GetRadiusStep() const { return mRadiusLocked ? 0.0f : kRadiusStep; }

 private:
  float mRadiusScale = kDefaultRadiusScale;
  bool mRadiusLocked = false;
};
