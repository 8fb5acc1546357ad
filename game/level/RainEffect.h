// The falling rain: one model set up like a piece of mid-lot scenery (a MidLotObject description and
// its EMidLotInstance), drawn each frame a fixed distance in front of the camera and tilted by the
// wind. The weather owns at most one: it makes it when the rain level rises above 0, switches its
// animation when the level changes, turns it with every wind change and destroys it when the rain
// has faded out.
// PENDING(EMidLotInstance): the character and the animation play once the mid-lot instance
// animates; until then the model falls in its rest pose.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EMat4.h"
#include "game/level/MidLotObject.h"
#include "game/weather/WeatherManager.h"

class EMidLotInstance;
class ERModel;

class RainEffect : public WeatherRainEffect {
 public:
  static void* operator new(std::size_t size);
  static void operator delete(void* p);

  // Asks for the character, the model and the animation; the instance is made once the model is
  // there.
  RainEffect(unsigned int modelId, unsigned int characterId, unsigned int animId);
  ~RainEffect() override;
  RainEffect(const RainEffect&) = delete;
  RainEffect& operator=(const RainEffect&) = delete;

  // Asks for another animation: nothing for 0 or the one playing; a negative blend is 0.
  void SetRainRate(unsigned int animId, float blendTime) override;
  // The fall transform from the weather's wind.
  void SetWindAcceleration() override;
  void Update() override;
  // In front of the camera; nothing until loaded, without a 3D window or while the selected person
  // is indoors.
  void Draw(ERC* rc) override;

  // Whether the effect is ready to draw (makes the instance once the model is there).
  bool UpdateAssetLoad();
  bool CreateRainInstance();

  const EMat4& GetFallTransform() const { return m_fallTransform; }
  float GetRadius() const { return m_radius; }
  EMidLotInstance* GetInstance() const { return m_instance; }
  uint32_t GetAnimId() const { return m_description.GetAnimId(); }
  uint32_t GetPendingAnimId() const { return m_pendingAnimId; }
  float GetBlendTime() const { return m_blendTime; }

  // The fall direction of a wind: (-d.x s, -d.y s, -100 + s) normalised.
  static EVec3 FallDirection(const EVec3& windDirection, float windSpeed);

 private:
  EMat4 m_fallTransform;
  ERModel* m_model = nullptr;
  float m_radius = 15.0f;
  MidLotObject m_description;
  EMidLotInstance* m_instance = nullptr;
  uint32_t m_pendingAnimId = 0;
  float m_blendTime = 0.0f;
};

// Whether the selected person stands in a room (the rain is not drawn then); set by the game.
void SetRainIndoorsQuery(bool (*indoors)());
