// One piece of the scenery between the lots (a building, a tree, a rock): where it stands, how it
// is turned and scaled, the model and data set it shows at each progression level in low and high
// detail, the character and animation that drive it, how far away it may be seen, its transparency
// and its streaming priority and kind. The level owns these descriptions (read from its file); the
// drawable side is an EMidLotInstance.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "game/simulator/objects/BaseObject.h"
#include "game/simulator/objects/StreamFlaggedObject.h"

class EMidLotInstance;

class MidLotObject : public BaseObject, public StreamFlaggedObject {
 public:
  enum eMidLotLOD : int { kLowRes = 0, kHighRes = 1 };

  // Zero vectors, one progression level with all four ids 0, current level 0.
  MidLotObject();
  // Destroys its instance.
  ~MidLotObject();
  MidLotObject(const MidLotObject&) = delete;
  MidLotObject& operator=(const MidLotObject&) = delete;

  void SetTransform(const EVec3& v) { m_position = v; }
  const EVec3& GetTransForm() const { return m_position; }
  void SetRotation(const EVec3& v) { m_rotation = v; }
  const EVec3& GetRotation() const { return m_rotation; }
  void SetScale(const EVec3& v) { m_scale = v; }
  const EVec3& GetScale() const { return m_scale; }
  void SetCharId(uint32_t id) { m_charId = id; }
  uint32_t GetCharId() const { return m_charId; }
  // A new id restarts the animation of the object's instance.
  void SetAnimId(uint32_t id);
  uint32_t GetAnimId() const { return m_animId; }
  void SetClippingDistance(float d) { m_clippingDistance = d; }
  float GetClippingDistance() const { return m_clippingDistance; }
  void SetTransparency(float t) { m_transparency = t; }
  float GetTransparency() const { return m_transparency; }
  // type = word >> 5; priority = the low five bits; the word reads back as stored.
  void SetStreamingPriorityAndType(uint32_t word);
  uint32_t GetStreamingPriorityAndType() const { return (m_type << 5) + m_priority; }
  uint32_t GetMidlotType() const { return m_type; }

  // Resizes both id lists (new levels with ids 0); the current level drops to n - 1 when larger.
  void SetNbProgressionLevel(uint32_t n);
  uint32_t GetNbProgressionLevel() const { return uint32_t(m_modelIds.size()); }
  void SetCurrentProgressionLevel(uint32_t level) { m_currentLevel = level; }
  uint32_t GetCurrentProgressionLevel() const { return m_currentLevel; }
  // The next level unless the current one is the last; the (new) current level.
  uint32_t IncreaseCurrentProgressionLevel();
  // One id of a level (nothing for a level outside the lists).
  void SetLowResModelId(uint32_t id, uint32_t level);
  void SetHiResModelId(uint32_t id, uint32_t level);
  void SetLowResDatasetsId(uint32_t id, uint32_t level);
  void SetHiResDatasetsId(uint32_t id, uint32_t level);
  // The ids at the current level (0 outside the lists).
  uint32_t GetLowResModelId() const;
  uint32_t GetHiResModelId() const;
  uint32_t GetLowResDatasetsId() const;
  uint32_t GetHiResDatasetsId() const;
  // The high-resolution model id of the current level is not 0.
  bool HasMultipleLODs() const { return GetHiResModelId() != 0; }

  // Makes this object's instance through the factory and keeps it.
  EMidLotInstance* AllocMidLotInstance(eMidLotLOD lod);
  // Destroys the instance held first.
  void SetInstance(EMidLotInstance* instance);
  EMidLotInstance* GetMidLotInstance() const { return m_instance; }

 private:
  struct IdPair {
    uint32_t low = 0;
    uint32_t high = 0;
  };
  void DestroyMidLotInstance();

  EVec3 m_position{0.0f, 0.0f, 0.0f};
  EVec3 m_rotation{0.0f, 0.0f, 0.0f};
  EVec3 m_scale{0.0f, 0.0f, 0.0f};
  uint32_t m_type = 0;
  uint32_t m_priority = 0;
  std::vector<IdPair> m_modelIds;
  std::vector<IdPair> m_datasetIds;
  uint32_t m_currentLevel = 0;
  uint32_t m_charId = 0;
  uint32_t m_animId = 0;
  float m_clippingDistance = 0.0f;
  float m_transparency = 0.0f;
  EMidLotInstance* m_instance = nullptr;
};
