// A live particle effect: the caller's parameters, its own and its world matrix, its parent's
// transform and its flag bits. The effects manager updates effects once a frame and the game's draw
// pass draws the visible ones through a visitor. The particle emitter is the one kind made.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "base/EVec4.h"

class ERC;

namespace Effects {

class EffectsSequencer;
class EffectsVisitor;
class FastParticleEmitter;

class Effect {
 public:
  // Effect flag bits.
  static constexpr uint32_t kEffectLooping = 0x0002;
  static constexpr uint32_t kEffectFollowParentRotation = 0x0004;
  static constexpr uint32_t kEffectStartSuppressed = 0x0010;
  static constexpr uint32_t kEffectParentPositionOnly = 0x0080;
  static constexpr uint32_t kEffectUseLocalOffset = 0x0100;
  static constexpr uint32_t kEffectStopped = 0x0200;
  static constexpr uint32_t kEffectUpdate = 0x0400;
  static constexpr uint32_t kEffectVisible = 0x0800;
  static constexpr uint32_t kEffectAutoDelete = 0x1000;
  static constexpr uint32_t kEffectFinished = 0x2000;
  // Visible, updated, with local offset, following the parent's rotation.
  static constexpr uint32_t kDefaultFlags = 0x0D04;

  // The caller's parameters, copied into the effect.
  class ClientParams {
   public:
    ClientParams() { transform.Id(); }
    ClientParams(const ClientParams& other) { *this = other; }
    ClientParams& operator=(const ClientParams& other);

    void SetSortPos(const EVec3* position) { sortPos = position; }
    void SetForegroundEffect(bool on) { foreground = on; }

    EMat4 transform;
    int16_t sortValue = 0;
    const EVec3* sortPos = nullptr;  // cleared after every visit of the game's draw pass
    bool foreground = false;         // drawn in the depth-of-field foreground list
    bool sortAtWorldPos = false;     // sort by the world position even with a sort position
  };

  Effect();
  explicit Effect(const ClientParams& params);
  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  virtual void Update(float dt, EVec3& ambientColour) = 0;
  virtual void Render(ERC* rc) = 0;
  virtual void Stop() = 0;
  virtual bool Accept(EffectsVisitor& visitor) = 0;

  // Copies the matrix; without kEffectFollowParentRotation only its translation is kept (the
  // rotation part becomes the identity).
  void SetParentTransform(const EMat4& transform);
  ClientParams& GetClientParams() { return clientParams; }
  const ClientParams& GetClientParams() const { return clientParams; }
  EVec3 GetWorldPos() const { return EVec3(worldMatrix[3].x, worldMatrix[3].y, worldMatrix[3].z); }
  void SetEffectFlags(uint32_t bits, bool on) { flags = on ? flags | bits : flags & ~bits; }
  // Whether any of the bits is set.
  bool GetEffectFlag(uint32_t bits) const { return (flags & bits) != 0; }
  uint32_t GetEffectFlags() const { return flags; }
  const EMat4& GetWorldMatrix() const { return worldMatrix; }
  const EMat4& GetParentTransform() const { return parentTransform; }
  EMat4& GetLocalMatrix() { return localMatrix; }

 protected:
  void DefaultInit();

  ClientParams clientParams;
  EMat4 localMatrix;
  EMat4 worldMatrix;
  EVec4 terrainColour{1.0f, 1.0f, 1.0f, 1.0f};
  EVec4 terrainSample{0.0f, 0.0f, 0.0f, 0.0f};
  EVec4 prevPosition{0.0f, 0.0f, 0.0f, 0.0f};
  EMat4 parentTransform;
  uint32_t flags = 0;
};

// A pass over the active effects; each visit answers whether the pass goes on. The sequencer
// overload is for a kind this system never makes: visitors answer it with true.
class EffectsVisitor {
 public:
  virtual ~EffectsVisitor() = default;
  virtual bool Visit(Effect& effect) = 0;
  virtual bool Visit(FastParticleEmitter& emitter) = 0;
  virtual bool Visit(EffectsSequencer& sequencer) = 0;
};

}  // namespace Effects
