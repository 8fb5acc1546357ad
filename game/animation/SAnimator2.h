// The person's animator: plays the person's animations, walks its paths, dresses it and keeps its
// awareness of other objects.
// PENDING(SAnimator2): the animation work itself (tracks, walking, dressing, the save record); until
// it comes, the animator keeps the states the person reads back and counts the calls it serves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReconBuffer;
struct PropRef;
class cXObject;

class SAnimator2 {
 public:
  explicit SAnimator2(int type = 0) : m_type(type) {}
  virtual ~SAnimator2() = default;
  SAnimator2(const SAnimator2&) = delete;
  SAnimator2& operator=(const SAnimator2&) = delete;

  // The kind the factory made: 0 adult male, 1 adult female, 2 child, 3 baby.
  int GetType() const { return m_type; }
  void Initialize(cXObject* person) { m_person = person; }
  cXObject* GetPerson() const { return m_person; }
  // Takes over another animator's state.
  void CopyFrom(const SAnimator2& other) {
    m_idleInitialized = other.m_idleInitialized;
    m_aware = other.m_aware;
    m_pixelated = other.m_pixelated;
    m_resets = other.m_resets;
  }
  void Reset() { ++m_resets; }
  int GetResetCount() const { return m_resets; }
  void ForceLocation() {}
  // PENDING(SAnimator2): the animator's own record.
  void ReconStream(ReconBuffer* buffer, int version) { (void)buffer, (void)version; }
  void SetIdleInitialized(bool on) { m_idleInitialized = on; }
  bool GetIdleInitialized() const { return m_idleInitialized; }
  void SetAwareOfObjectKilled(cXObject* object) {
    if (m_aware == object) m_aware = nullptr;
  }
  cXObject* GetAwareOfObject() const { return m_aware; }
  void SetAwareOfObject(cXObject* object) { m_aware = object; }
  void ClearAwareOfObject() { m_aware = nullptr; }
  void SetPixelated(int level) { m_pixelated = level; }
  int GetPixelated() const { return m_pixelated; }
  bool IsKiteSurfing() const { return m_kiteSurfing; }
  void SetKiteSurfing(bool on) { m_kiteSurfing = on; }
  bool GetPlayerControl() const { return false; }
  void DetachMonitoredTrack() {}
  void ClearPreloadedAnims() { ++m_preloadClears; }
  int GetPreloadClears() const { return m_preloadClears; }
  // The primitives the animator serves for the person: true.
  int TryAnimate() { return 1; }
  int TryIdleAnimate() { return 1; }
  int TryChangeSuit() { return 1; }
  void Dress(const PropRef* entry) { m_dress = entry; }
  bool PreloadDress(const PropRef* entry) { return entry != nullptr; }
  void Undress(const PropRef* entry) { m_dress = nullptr, (void)entry; }
  const PropRef* GetDress() const { return m_dress; }

  // Walking a path. PENDING(SAnimator2): the walk itself; until then a follow takes one tick per
  // whole tile of the distance given and then reports arrival (1); ending it always succeeds.
  void BeginFollow(float distance) {
    m_following = true;
    m_followTicks = distance > 0.0f ? static_cast<int>(distance) : 0;
  }
  virtual int FollowOneStep() {
    if (!m_following) return 0;
    if (m_followTicks > 0) return --m_followTicks, 2;
    return 1;
  }
  virtual bool EndFollow() {
    m_following = false;
    return true;
  }
  bool IsFollowing() const { return m_following; }
  bool IsInterruptable() const { return true; }
  int GetPortalMode() const { return m_portalMode; }
  void SetPortalMode(int mode) { m_portalMode = mode; }
  void EnableSmoothRoute() { m_smoothRoute = true; }
  bool IsSmoothRoute() const { return m_smoothRoute; }
  void SetWalkRunStyle(int style) { m_walkStyle = style; }
  int GetWalkRunStyle() const { return m_walkStyle; }
  // Placing a person into a slot or onto a spot. PENDING(SAnimator2): the animation side of these;
  // until then the animator keeps the displacements it was given and counts the other two.
  void SetAnimDisplacements(int dx, int dy, int dd) {
    m_displacement[0] = dx;
    m_displacement[1] = dy;
    m_displacement[2] = dd;
  }
  const int* GetAnimDisplacements() const { return m_displacement; }
  void SnapToGrid() { ++m_gridSnaps; }
  int GetGridSnaps() const { return m_gridSnaps; }
  void setAnimationDirectionToPersonDirection() { ++m_directionSyncs; }
  int GetDirectionSyncs() const { return m_directionSyncs; }
  // Particle effects on the person, by name. PENDING(SAnimator2): the effects themselves; until
  // then the animator keeps the names of the running ones.
  void SpawnParticleEffect(const char* name) {
    if (name != nullptr) m_particleEffects.emplace_back(name);
  }
  void EndParticleEffect(const char* name) {
    for (auto it = m_particleEffects.begin(); it != m_particleEffects.end(); ++it)
      if (name != nullptr && *it == name) {
        m_particleEffects.erase(it);
        return;
      }
  }
  const std::vector<std::string>& GetParticleEffects() const { return m_particleEffects; }
  // A particle effect a behaviour tree starts on the person (two words the tree passes unchanged);
  // 1 when it started. PENDING(SAnimator2): the effects themselves; until then the animator keeps
  // the words of the last start and answers 1.
  virtual int StartParticleEffectFromQueltPrimitive(uint32_t first, uint32_t second) {
    m_particleWords[0] = first;
    m_particleWords[1] = second;
    return 1;
  }
  const uint32_t* GetParticleWords() const { return m_particleWords; }

 private:
  std::vector<std::string> m_particleEffects;
  int m_type;
  cXObject* m_person = nullptr;
  cXObject* m_aware = nullptr;
  bool m_idleInitialized = false;
  bool m_kiteSurfing = false;
  int m_pixelated = 0;
  int m_resets = 0;
  int m_preloadClears = 0;
  const PropRef* m_dress = nullptr;
  bool m_following = false;
  int m_followTicks = 0;
  int m_portalMode = 0;
  bool m_smoothRoute = false;
  int m_walkStyle = 0;
  int m_displacement[3] = {};
  int m_gridSnaps = 0;
  int m_directionSyncs = 0;
  uint32_t m_particleWords[2] = {};
};
