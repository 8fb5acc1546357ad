// The particle emitter: a burst emitter of camera-facing textured quads whose whole behaviour is
// the data of an emitter resource (its particle record and emitter record). A particle stores only
// its birth state and age; its position, size, colour and rotation are evaluated in closed form
// from the age whenever it is drawn, and nothing is written back while drawing.
//
// Particles live in packets of 16 taken from one process-wide pool, so emitters never allocate
// per particle; each emitter keeps its live particles in a ring in birth order (ring index i is
// packet i / 16, slot i mod 16). A burst never takes more than the ring's free room, so an
// exhausted pool only makes an emitter hold fewer particles.
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "base/memory/FastAllocPool.h"
#include "engine/effects/Effect.h"
#include "engine/effects/FastParticleEmitterInitData.h"

class ERC;
class ERTexture;
class EShader;
class REffectsEmitter;

namespace Effects {

// The birth state of one particle.
struct FastParticleState {
  // In the emitter's space or, for world-space particles, in the world. With seeds, the low 12
  // bits of x's bit pattern hold the particle's seed.
  float position[3];
  float rotation;  // 1024.0: a slot never initialised (fixed-particles mode)
  float velocity[3];
  float spin;
};

struct FastParticlePacket {
  static constexpr int kSize = 16;
  float age[kSize];
  float size[kSize];
  float alphaRate[kSize];
  FastParticleState state[kSize];
  // Bits 0-4, 5-9, 10-14: red, green, blue in sixteenths; bit 15: mirror the texture.
  uint16_t colour[kSize];
};

// The scratch record of one drawing call: the texture rectangle (uL, uR, vT, vB) and the number of
// quads written so far.
struct FastParticleQuad {
  EVec4 corners[4];
  EVec2 texCoords[4];
  EVec4 uv;
  int32_t index;
};

constexpr uint32_t gsNumberFastParticlePacketsInPool = 695;
extern FastAllocPool gFastParticlePacketsPool;
extern void* gFastParticlePoolBuffer;

class FastParticleEmitter : public Effect {
 public:
  // flagsA bits.
  static constexpr uint32_t kRandomRotation = 0x00000001;
  static constexpr uint32_t kRandomSpin = 0x00000002;
  static constexpr uint32_t kRandomSize = 0x00000004;
  static constexpr uint32_t kRandomSpeed = 0x00000008;
  static constexpr uint32_t kAreaUniformRadius = 0x00000010;
  static constexpr uint32_t kRandomRadius = 0x00000020;
  static constexpr uint32_t kDieOnLastFrame = 0x00000040;
  static constexpr uint32_t kBlend48 = 0x00000080;
  static constexpr uint32_t kBlend81 = 0x00000100;
  static constexpr uint32_t kVolume = 0x00000200;
  static constexpr uint32_t kVolumeSphere = 0x00000400;
  static constexpr uint32_t kVolumeFilled = 0x00000800;
  static constexpr uint32_t kFixedParticles = 0x00001000;
  static constexpr uint32_t kNoLocalOffset = 0x00002000;
  static constexpr uint32_t kFaceTravel = 0x00004000;
  static constexpr uint32_t kNoParentRotation = 0x00008000;
  static constexpr uint32_t kVolumeHollow = 0x00010000;
  static constexpr uint32_t kBurstGradient = 0x00020000;
  static constexpr uint32_t kRandomBurstInterval = 0x00040000;
  static constexpr uint32_t kParentPositionOnly = 0x00080000;
  static constexpr uint32_t kPreRoll = 0x00100000;
  static constexpr uint32_t kRandomAlphaRate = 0x00200000;
  static constexpr uint32_t kPositiveSpin = 0x00400000;
  static constexpr uint32_t kTerrainColour = 0x00800000;
  static constexpr uint32_t kRandomColour = 0x01000000;
  static constexpr uint32_t kRotationRange = 0x04000000;
  static constexpr uint32_t kRandomGrey = 0x08000000;
  static constexpr uint32_t kSeeded = 0x20000000;
  static constexpr uint32_t kWorldSpace = 0x40000000;
  static constexpr uint32_t kColourModes =
      kBurstGradient | kTerrainColour | kRandomColour | kRandomGrey;
  // flagsB bits.
  static constexpr uint32_t kNoStateBit08 = 0x00000001;
  static constexpr uint32_t kRing = 0x00000002;
  static constexpr uint32_t kNoAgeOffset = 0x00000004;
  static constexpr uint32_t kStencil = 0x00000008;
  static constexpr uint32_t kRandomElevation = 0x00000040;
  static constexpr uint32_t kEvenAzimuth = 0x00002000;
  static constexpr uint32_t kEvenElevation = 0x00004000;
  static constexpr uint32_t kAreaEvenBand = 0x00008000;
  static constexpr uint32_t kWorldAxes = 0x00080000;
  static constexpr uint32_t kEmitterAxes = 0x00100000;
  static constexpr uint32_t kStateBit10 = 0x10000000;
  static constexpr uint32_t kInheritVelocity = 0x40000000;
  static constexpr uint32_t kRotating = 0x80000000;
  // stateFlags bits.
  static constexpr uint32_t kStateSingleBurst = 0x4;
  static constexpr uint32_t kStateHasEmitted = 0x10;
  static constexpr uint32_t kStateSuppressed = 0x800;
  static constexpr uint32_t kStateFinished = 0x8000;
  static constexpr uint32_t kStateTerrainSampled = 0x10000;

  // The rotation of a slot never initialised (fixed-particles mode).
  static constexpr float kUnsetRotation = 1024.0f;
  // Quads a batch holds before it is submitted.
  static constexpr int kBatchQuads = 64;
  static constexpr int kBatchVertices = 4 * kBatchQuads;

  // The pass of the emitter's one-pass shader, worked out from the records at start.
  struct ShaderPass {
    uint8_t blend = 0x44;
    uint8_t alphaRef = 1;  // alpha-test threshold in 255ths
    uint32_t flags = 0x40;
    uint8_t state = 4;
  };

  FastParticleEmitter();
  explicit FastParticleEmitter(const ClientParams& params);
  ~FastParticleEmitter() override;

  // The pool and the shared vertex arrays; the pool is laid out only once.
  static void InitModule();
  static void InitParticlePool();
  static void InitPlatform();

  // References the resource and starts the emitter; false without both records or without a
  // packet.
  bool Init(REffectsEmitter& resource);
  void Update(float dt, EVec3& ambientColour) override;
  void Render(ERC* rc) override { DoSimulationAndRender(rc); }
  void Stop() override;
  bool Accept(EffectsVisitor& visitor) override;
  void SetAlphaScale(float scale) { alphaScale = scale; }

  void DoSimulationAndRender(ERC* rc);
  void RenderQuad(ERC* rc, FastParticleQuad& quad, float angle, const EVec4& colour, float size,
                  const EVec3& position, const FastParticleParticleInitData& record,
                  const EMat4& basis);

  // The particle at ring position `i` counted from the oldest (0 <= i < GetLiveCount()).
  const FastParticleState& GetParticle(int i) const;
  float GetParticleAge(int i) const;
  float GetParticleSize(int i) const;
  uint16_t GetParticleColour(int i) const;

  uint32_t GetStateFlags() const { return stateFlags; }
  int GetLiveCount() const { return liveCount; }
  int GetFirst() const { return first; }
  int GetCapacity() const { return capacity; }
  int GetPacketCount() const { return packetCount; }
  int GetEmitted() const { return emitted; }
  int GetDied() const { return died; }
  float GetAge() const { return age; }
  float GetRadius() const { return radius; }
  const ShaderPass& GetShaderPass() const { return shaderPass; }
  // The one-pass shader made from the records (null without a graphics device).
  EShader* GetShader() const { return shader; }

  // The shared batch arrays; w of every position is 1.
  static EVec4 s_vertArray[kBatchVertices];
  static EVec2 s_texCoordArray[kBatchVertices];
  // Red, green, blue, alpha bytes of each vertex in that order (a word with red in the top byte,
  // stored big-endian).
  static uint32_t s_colorArray[kBatchVertices];
  static int32_t s_renderBufferIndex;

 private:
  void ReleasePackets();
  void RotateEmitter(float dt);
  // The one-pass shader of the emitter's texture and pass, made through the graphics device or
  // re-created in the shader the emitter already has.
  void BuildShader();
  void ComputeCombinedMatrix();
  float UpdateBurst(int currentLive, float ageOffset, int& burstEmitted,
                    const EVec3& ambientColour);
  int AddBurst(int n, float ageOffset, const EVec3& ambientColour);
  void ComputeDispersionPositionAndVelocity(FastParticleState& state, float u, float invN,
                                            float ageOffset);
  void PreRollParticles();
  float DieOnLastFrame_Lifetime(const FastParticleState& state) const;
  uint16_t ColourWord(float u, const EVec3& ambientColour);
  int RingSlot(int i) const;
  FastParticlePacket& PacketOf(int ringIndex) const {
    return *packets[ringIndex / FastParticlePacket::kSize];
  }

  uint32_t stateFlags = 0;
  float alphaScale = 1.0f;
  float lastDt = 0.0f;
  float burstTimer = 0.0f;
  float age = 0.0f;
  int32_t emitted = 0;
  int32_t died = 0;
  int16_t packetCount = 0;
  int16_t capacity = 0;
  float yaw = 0.0f;
  float pitch = 0.0f;
  float burstInterval = 0.0f;
  float emissionScale = 1.0f;
  float radius = 0.0f;
  float radiusSpeed = 0.0f;
  const FastParticleEmitterInitData* initData = nullptr;
  const FastParticleParticleInitData* birthData = nullptr;
  ERTexture* texture = nullptr;
  uint16_t liveCount = 0;
  uint16_t first = 0;
  FastParticlePacket** packets = nullptr;
  REffectsEmitter* resource = nullptr;
  float cameraPull = 0.0f;
  EShader* shader = nullptr;
  ShaderPass shaderPass;
};

}  // namespace Effects
