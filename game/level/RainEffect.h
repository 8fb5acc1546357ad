// The falling rain: one animated model set up like a piece of mid-lot scenery (a MidLotObject
// description and its EMidLotInstance), drawn each frame a fixed distance in front of the camera
// and tilted by the wind. The weather owns at most one: it makes it when the rain level rises
// above 0, switches its animation when the level changes, turns it with every wind change and
// destroys it when the rain has faded out. The rain's character (skeleton), model and animation
// are asked for without waiting; the instance is made once all three are there (an id of 0 asks
// for nothing), and plays the animation on its second track. The rain level selects the state of
// the model's shader.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/EMat4.h"
#include "game/level/MidLotObject.h"
#include "game/weather/WeatherManager.h"

class EMidLotInstance;
class EResource;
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

  // Whether the effect is ready to draw: makes the instance once the character, the model and the
  // animation are there, and switches to a pending animation once it has loaded (false while it
  // loads; a pending animation whose load failed is dropped and the rain plays on).
  bool UpdateAssetLoad();
  // The instance from the description, its radius from the model, the animation on track 2 with
  // a 2-second blend, the shader's state; false without an instance.
  bool CreateRainInstance();
  // The first digest's shader switched to the state of the weather's rain level.
  void SetRainShaderState();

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
  EResource* m_character = nullptr;
  EResource* m_anim = nullptr;
  float m_radius = 15.0f;
  MidLotObject m_description;
  EMidLotInstance* m_instance = nullptr;
  uint32_t m_pendingAnimId = 0;
  EResource* m_pendingAnim = nullptr;
  float m_blendTime = 0.0f;
};

// Whether the selected person stands in a room (the rain is not drawn then); set by the game.
void SetRainIndoorsQuery(bool (*indoors)());
