/*
 * Runs an emitter whose whole behaviour is read from its resource records. Init takes the records,
 * borrows packets from the shared pool and builds the shader. Each Update then retires old
 * particles from the front of the ring, refreshes the matrices and lets UpdateBurst and AddBurst
 * append new ones behind the newest. The ring stays in birth order, which lets retirement simply
 * move its start. World-space particles are transformed once at birth, so the world matrix is
 * identity between updates and is rebuilt before the next burst.
 */
#include "engine/effects/FastParticleEmitter.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <new>

#include "base/memory/QvHeap.h"
#include "engine/effects/EffectsMath.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/REffectsEmitter.h"

namespace Effects {

FastAllocPool gFastParticlePacketsPool;
void* gFastParticlePoolBuffer = nullptr;

EVec4 FastParticleEmitter::s_vertArray[kBatchVertices];
EVec2 FastParticleEmitter::s_texCoordArray[kBatchVertices];
uint32_t FastParticleEmitter::s_colorArray[kBatchVertices];
int32_t FastParticleEmitter::s_renderBufferIndex = 0;

namespace {

constexpr float kEmitterTwoPi = 6.2831855f;

// Rotating one random word by 8 or 16 bits yields further values from a single draw.
uint32_t EmitterRotl(uint32_t x, int n) { return std::rotl(x, n); }

EVec3 EmitterVec3(const BE<float> (&v)[3]) { return EVec3(v[0].Get(), v[1].Get(), v[2].Get()); }

float EmitterFrac(float x) { return x - float(int(x)); }

// A colour channel in sixteenths, five bits.
uint16_t EmitterSixteenths(float c) {
  float v = c * 16.0f;
  // Written as a negated comparison so that NaN also ends up as 0.
  if (!(v > 0.0f)) return 0;
  // Full intensity 1.0 becomes 16, so a channel can be overbright up to 31/16. A value of 2.0
  // would need 32, which does not fit five bits and would spill into the next channel.
  if (v > 31.0f) return 31;
  return uint16_t(v);
}

}  // namespace

FastParticleEmitter::FastParticleEmitter() {}

FastParticleEmitter::FastParticleEmitter(const ClientParams& params) : Effect(params) {}

FastParticleEmitter::~FastParticleEmitter() {
  ReleasePackets();
  if (resource != nullptr) resource->DelRef();
  if (shader != nullptr && _pGfx != nullptr) _pGfx->Destroy(shader);
}

void FastParticleEmitter::InitModule() {
  InitParticlePool();
  InitPlatform();
}

void FastParticleEmitter::InitParticlePool() {
  // Laid out once: a second start of the effects system keeps the packets of living emitters.
  if (gFastParticlePoolBuffer != nullptr) return;
  const uint32_t size = uint32_t(sizeof(FastParticlePacket)) * gsNumberFastParticlePacketsInPool;
  gFastParticlePoolBuffer = MainHeap()->MallocAlignedWrapper(size, 64, 0, 0);
  // A failed allocation leaves the buffer null, so a later call tries again.
  if (gFastParticlePoolBuffer == nullptr) return;
  gFastParticlePacketsPool.Init(gFastParticlePoolBuffer, sizeof(FastParticlePacket),
                                gsNumberFastParticlePacketsInPool);
}

void FastParticleEmitter::InitPlatform() {
  for (EVec4& v : s_vertArray) v.w = 1.0f;
}

// Returns the packets to the pool and empties the ring. Capacity is 0 afterwards, so RingSlot,
// which divides by it, must not be called until Init has taken packets again.
void FastParticleEmitter::ReleasePackets() {
  if (packets != nullptr) {
    for (int i = 0; i < packetCount; ++i) gFastParticlePacketsPool.Free(packets[i]);
    delete[] packets;
  }
  packets = nullptr;
  packetCount = 0;
  capacity = 0;
  liveCount = 0;
  first = 0;
}

// Can be called again on a running emitter. When it returns false the emitter must not be updated,
// because Update reads initData without testing it.
bool FastParticleEmitter::Init(REffectsEmitter& emitterResource) {
  // The new reference is taken before the old one is dropped, so starting again with the same
  // resource cannot release its last reference in between.
  emitterResource.AddRef();
  if (resource != nullptr) resource->DelRef();
  resource = &emitterResource;

  localMatrix.Id();
  worldMatrix.Id();
  stateFlags = 0;
  alphaScale = 1.0f;
  ComputeCombinedMatrix();

  initData = resource->GetInitData();
  birthData = reinterpret_cast<const FastParticleParticleInitData*>(resource->GetBlock());
  texture = resource->GetTexture();
  if (initData == nullptr || birthData == nullptr) return false;
  const FastParticleEmitterInitData& d = *initData;
  const uint32_t flagsA = d.flagsA;

  if ((flagsA & kNoParentRotation) != 0) SetEffectFlags(kEffectFollowParentRotation, false);
  if ((flagsA & kNoLocalOffset) != 0) SetEffectFlags(kEffectUseLocalOffset, false);
  if ((flagsA & kParentPositionOnly) != 0) SetEffectFlags(kEffectParentPositionOnly, true);

  yaw = d.yawStart;
  pitch = d.pitchStart;
  burstInterval = d.burstInterval;
  radius = d.radius;
  radiusSpeed = d.radiusSpeed;
  cameraPull = d.value192;
  emissionScale = 1.0f;

  if (GetEffectFlag(kEffectStartSuppressed)) {
    stateFlags |= kStateSuppressed;
    // A positive interval keeps a suppressed emitter out of the single-burst case below.
    burstInterval = 1.0f;
  }
  // A negative interval with a positive lifetime means one burst. The interval becomes 0, which
  // UpdateBurst returns and which ends the burst loop in Update. Otherwise an emitter with neither
  // an emission limit nor a duration loops until it is stopped.
  if (burstInterval < 0.0f && d.lifetime > 0.0f) {
    burstInterval = 0.0f;
    stateFlags |= kStateSingleBurst;
  } else if (d.maxEmitted <= 0 && d.duration <= 0.0f) {
    SetEffectFlags(kEffectLooping, true);
  }

  age = 0.0f;
  RotateEmitter(0.0f);
  localMatrix[3].x += d.offset[0];
  localMatrix[3].y += d.offset[1];
  localMatrix[3].z += d.offset[2];
  ComputeCombinedMatrix();
  // Starting from the current position with a zero step keeps the first burst from seeing a
  // movement that never happened.
  prevPosition = GetWorldPos();
  lastDt = 0.0f;
  emitted = 0;
  died = 0;
  burstTimer = 0.0f;
  terrainColour.Set(1.0f, 1.0f, 1.0f, 1.0f);

  ReleasePackets();
  // Rounds up to whole packets: a maxLive of 20 gives (20 + 15) / 16 = 2 packets and a capacity of
  // 32. UpdateBurst still holds the live count to 20.
  const int wanted =
      d.maxLive > 0 ? (d.maxLive + FastParticlePacket::kSize - 1) / FastParticlePacket::kSize : 0;
  if (wanted == 0) return false;
  packets = new (std::nothrow) FastParticlePacket*[wanted];
  if (packets == nullptr) return false;
  while (packetCount < wanted) {
    void* block = gFastParticlePacketsPool.Alloc();
    // An exhausted pool is accepted as long as at least one packet was obtained; capacity is then
    // worked out from what was really taken.
    if (block == nullptr) break;
    packets[packetCount++] = static_cast<FastParticlePacket*>(block);
  }
  if (packetCount == 0) return false;
  capacity = int16_t(packetCount * FastParticlePacket::kSize);
  // Marks every slot as unused, so AddBurst builds each fixed particle once and reuses it
  // afterwards.
  if ((flagsA & kFixedParticles) != 0) {
    for (int p = 0; p < packetCount; ++p)
      for (FastParticleState& s : packets[p]->state) s.rotation = kUnsetRotation;
  }

  // Must follow the packet setup and the marking above, because it already emits into the ring.
  if ((flagsA & kPreRoll) != 0 && !GetEffectFlag(kEffectStartSuppressed)) PreRollParticles();

  // The one pass of the emitter's shader. The alpha reference byte of the record is read, not
  // rewritten, so that every emitter of the resource gets the same threshold.
  shaderPass = ShaderPass();
  // If both blend bits are set, kBlend48 wins.
  shaderPass.blend = (flagsA & kBlend48) != 0 ? 0x48 : (flagsA & kBlend81) != 0 ? 0x81 : 0x44;
  shaderPass.alphaRef = d.alphaRef != 0 ? 5 : 1;
  shaderPass.state = 4;
  if ((d.flagsB & kNoStateBit08) == 0) shaderPass.state |= 0x08;
  if ((d.flagsB & kStateBit10) != 0) shaderPass.state |= 0x10;
  BuildShader();
  return true;
}

// Runs on each successful Init. An existing shader is re-created in place, so the emitter never
// owns more than one; without a graphics device the shader stays null.
void FastParticleEmitter::BuildShader() {
  EShaderDef def;
  // The quads carry no normals and their colours already hold the ambient light: unlit.
  def.m_renderFlags &= ~EShaderDef::kLighting;
  EShaderRenderPassDef& pass = def.m_passes[0];
  pass.m_texture = texture != nullptr ? texture->GetTexture() : nullptr;
  pass.m_blendMode = shaderPass.blend;
  pass.m_alphaThreshold = float(shaderPass.alphaRef) / 255.0f;
  pass.m_blendParam = 0.0f;
  pass.m_renderStates |= uint16_t(shaderPass.flags);
  pass.m_zAlphaBits = shaderPass.state;
  if (shader != nullptr) {
    shader->Create(def);
  } else if (_pGfx != nullptr) {
    shader = _pGfx->CreateShader(def);
  }
}

// Rebuilds the rotation from the accumulated angles instead of multiplying matrices, so rounding
// errors do not skew the axes. A dt of 0 just applies the starting angles.
void FastParticleEmitter::RotateEmitter(float dt) {
  if ((initData->flagsB & kRotating) != 0) {
    yaw += initData->yawSpeed * dt;
    pitch += initData->pitchSpeed * dt;
    Mat4SetEulerAngles34(-initData->roll, pitch, yaw, localMatrix);
  } else {
    localMatrix.Id3x4();
  }
}

void FastParticleEmitter::ComputeCombinedMatrix() {
  EMat4 local = localMatrix;
  local[3].w = 1.0f;
  if (!GetEffectFlag(kEffectUseLocalOffset)) local[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
  if (!GetEffectFlag(kEffectParentPositionOnly)) {
    worldMatrix.Mult4x4(local, parentTransform);
  } else {
    worldMatrix = local;
    const EVec4& parent = parentTransform[3];
    // Only the parent's position is used, and the local offset is added with its axes swapped: an
    // offset of (1, 2, 3) moves the origin by (1, 3, -2).
    worldMatrix[3].Set(parent.x + local[3].x, parent.y + local[3].z, parent.z - local[3].y, 1.0f);
  }
  E3DWindow* window = EWindow::GetCurrent3DWindow();
  // Shifts the origin along the line to the camera by cameraPull units. At a distance of 10 and a
  // pull of 2 the difference vector is scaled by 0.2. The length test avoids dividing by zero when
  // the origin is at the eye.
  if (cameraPull != 0.0f && window != nullptr) {
    const EVec4& eye = window->GetLookAtPos()[3];
    EVec3 toward(eye.x - worldMatrix[3].x, eye.y - worldMatrix[3].y, eye.z - worldMatrix[3].z);
    const float length = toward.Mag();
    if (length > 0.0f) {
      toward *= cameraPull / length;
      worldMatrix[3].x += toward.x;
      worldMatrix[3].y += toward.y;
      worldMatrix[3].z += toward.z;
    }
  }
}

// The order matters: retiring first frees room for new particles, and the matrix must be current
// before a burst places world-space particles with it.
void FastParticleEmitter::Update(float dt, EVec3& ambientColour) {
  const FastParticleEmitterInitData& d = *initData;
  const uint32_t flagsA = d.flagsA;
  const uint32_t flagsB = d.flagsB;
  if (GetEffectFlag(kEffectStartSuppressed)) stateFlags |= kStateSuppressed;
  age += dt;
  // The delay runs on the same clock as duration and killTime: with a delay of 1 and a duration of
  // 3, emission lasts 2 seconds.
  if (age < d.startDelay) return;

  const float duration = d.duration;
  // Stop sets both tested state bits, so this branch is taken only once per start.
  if (duration > 0.0f && (stateFlags & (kStateSingleBurst | kStateSuppressed)) == 0 &&
      age >= duration) {
    stateFlags |= kStateSuppressed;
    age = duration;
    Stop();
  }
  const float killTime = d.killTime;
  const bool killAll = killTime > 0.0f && age >= killTime;

  if (radiusSpeed != 0.0f) {
    const float slowTime = d.radiusSlowTime;
    if (slowTime > FLT_MIN) {
      const float startSpeed = d.radiusSpeed;
      // Brakes linearly to a standstill: a start speed of 4 and a slow time of 2 lose 1 per step
      // of 0.5 seconds. The sign test below stops the radius from reversing once the speed passes
      // zero. Without a slow time the speed stays constant.
      radiusSpeed -= startSpeed * dt / slowTime;
      if ((startSpeed > 0.0f && radiusSpeed < 0.0f) || (startSpeed < 0.0f && radiusSpeed > 0.0f))
        radiusSpeed = 0.0f;
    }
    radius += radiusSpeed * dt;
  }

  if ((flagsA & kTerrainColour) != 0 && (stateFlags & kStateTerrainSampled) == 0) {
    terrainSample = GetWorldPos();
    SetTerrainColor(terrainSample, terrainColour);
    stateFlags |= kStateTerrainSampled;
  }

  // Ageing; the ring assumes particles die in birth order.
  int retired = 0;
  for (int i = 0; i < liveCount; ++i) {
    const int ring = RingSlot(i);
    FastParticlePacket& packet = PacketOf(ring);
    const int slot = ring % FastParticlePacket::kSize;
    const float lifetime = (flagsA & kDieOnLastFrame) != 0
                               ? DieOnLastFrame_Lifetime(packet.state[slot])
                               : float(d.lifetime);
    float& particleAge = packet.age[slot];
    // A negative record lifetime never expires by age; such particles go only when killTime is
    // reached.
    if ((lifetime >= 0.0f && particleAge + dt > lifetime) || killAll) {
      particleAge = lifetime;
      ++retired;
    } else {
      particleAge += dt;
    }
  }
  if (retired > 0) {
    // Dropping the oldest particles only moves the start of the ring: with capacity 32, first 30
    // and 5 retired, first becomes 35 % 32 = 3.
    first = uint16_t((first + retired) % capacity);
    liveCount = uint16_t(liveCount - retired);
    died += retired;
  }

  if ((flagsB & kRotating) != 0) RotateEmitter(dt);
  // World-space emitters need this on every update because the matrix was reset to identity at the
  // end of the previous one.
  if (GetEffectFlag(kEffectFollowParentRotation) || (flagsA & kWorldSpace) != 0 ||
      cameraPull != 0.0f)
    ComputeCombinedMatrix();

  burstTimer -= dt;
  if (dt != 0.0f && !GetEffectFlag(kEffectStopped)) {
    // A long frame may catch up with a second burst. With an interval of 0.1 and a timer of 0.02,
    // a dt of 0.15 takes the timer to -0.13; the bursts raise it to -0.03 and then 0.07. A dt of 0
    // emits nothing.
    int bursts = dt > 1.0f / 15.0f ? 2 : 1;
    while (bursts-- > 0 && burstTimer <= 0.0f) {
      int burstEmitted = 0;
      if (UpdateBurst(liveCount, 0.0f, burstEmitted, ambientColour) <= 0.0f) break;
    }
  }

  bool finished = false;
  // An emitter is finished only once its last particle has died. With a limit of zero or more the
  // emitted count decides, otherwise the looping flag; Stop adjusts both so that a stopped emitter
  // passes either test.
  if (liveCount == 0 && ((stateFlags & kStateHasEmitted) != 0 || GetEffectFlag(kEffectStopped))) {
    if (d.maxEmitted >= 0) {
      finished = emitted >= d.maxEmitted;
    } else {
      finished = !GetEffectFlag(kEffectLooping);
    }
  }
  if ((stateFlags & kStateSingleBurst) != 0 && (stateFlags & kStateHasEmitted) != 0)
    stateFlags |= kStateSuppressed;
  prevPosition = GetWorldPos();
  lastDt = dt;
  // World-space particles had this matrix applied at birth, so keeping it would transform them a
  // second time.
  if ((flagsA & kWorldSpace) != 0) worldMatrix.Id();
  if (finished) {
    stateFlags |= kStateFinished;
    if (GetEffectFlag(kEffectAutoDelete)) SetEffectFlags(kEffectFinished, true);
  }
}

// Ends emission but leaves living particles to age out. Raising emitted to the limit lets the
// finish test in Update succeed even if fewer were emitted.
void FastParticleEmitter::Stop() {
  stateFlags |= kStateSuppressed | kStateSingleBurst;
  SetEffectFlags(kEffectLooping, false);
  SetEffectFlags(kEffectStopped, true);
  if (initData != nullptr && initData->maxEmitted >= 0) emitted = initData->maxEmitted;
}

bool FastParticleEmitter::Accept(EffectsVisitor& visitor) {
  const bool result = visitor.Visit(*this);
  clientParams.sortPos = nullptr;
  return result;
}

// Returns the time until the next burst, or 0 when the caller should stop asking: no room, limit
// reached, or a single burst already made. A suppressed emitter still gets its interval back but
// emits nothing.
float FastParticleEmitter::UpdateBurst(int currentLive, float ageOffset, int& burstEmitted,
                                       const EVec3& ambientColour) {
  const FastParticleEmitterInitData& d = *initData;
  burstEmitted = 0;
  if (burstInterval < 0.0f && (stateFlags & kStateHasEmitted) != 0) return 0.0f;
  float interval = burstInterval;
  // The jitter is the lower factor of the interval: for 0.2 with a jitter of 0.5, a draw of 0.25
  // gives 0.2 * 0.75 = 0.15.
  if ((d.flagsA & kRandomBurstInterval) != 0)
    interval = burstInterval * (d.burstIntervalJitter + Rand2f());
  // The fraction is cut off: a count of 3 and a range of 5 with a draw of 0.5 give 5.5, hence 5
  // particles.
  int n = int(emissionScale * (float(d.burstCount) + float(d.burstCountRange) * Rand2f()));
  burstTimer += interval;
  if (n > d.maxLive - currentLive) n = d.maxLive - currentLive;
  if (n == 0 || (d.maxEmitted >= 0 && emitted >= d.maxEmitted)) return 0.0f;
  if ((stateFlags & kStateSuppressed) == 0) burstEmitted = AddBurst(n, ageOffset, ambientColour);
  return interval;
}

int FastParticleEmitter::AddBurst(int n, float ageOffset, const EVec3& ambientColour) {
  if (n < 1) return 0;
  const FastParticleEmitterInitData& d = *initData;
  const FastParticleParticleInitData& b = *birthData;
  const uint32_t flagsA = d.flagsA;
  const uint32_t flagsB = d.flagsB;
  if ((flagsB & kNoAgeOffset) != 0) ageOffset = 0.0f;
  stateFlags |= kStateHasEmitted;
  const int room = capacity - liveCount;
  if (n > room) n = room;
  // Besides a full ring this catches a capacity of 0, which the modulo below could not take.
  if (n < 1) return 0;
  // Taken after n is cut to the free room, so even spreads cover the particles really made. For n
  // = 4, u is 0, 0.25, 0.5 and 0.75; it stops short of 1, so a full circle does not place its last
  // particle on its first.
  const float invN = 1.0f / float(n);
  float u = 0.0f;
  int ring = (first + liveCount) % capacity;
  for (int i = 0; i < n; ++i, u += invN, ring = (ring + 1) % capacity) {
    FastParticlePacket& packet = PacketOf(ring);
    const int slot = ring % FastParticlePacket::kSize;
    packet.age[slot] = ageOffset;
    FastParticleState& state = packet.state[slot];
    // A fixed particle that was built before only gets its new age and keeps its place, size and
    // colour.
    if ((flagsA & kFixedParticles) != 0 && state.rotation != kUnsetRotation) continue;
    ComputeDispersionPositionAndVelocity(state, u, invN, ageOffset);
    // Hides a 12-bit seed in the lowest mantissa bits of x, which DieOnLastFrame_Lifetime reads
    // back. The position must be final by now, as later arithmetic would destroy the seed. Near x
    // = 1 the shift is below 0.0005.
    if ((flagsA & kSeeded) != 0 && (flagsB & kRing) == 0) {
      const uint32_t bits = std::bit_cast<uint32_t>(state.position[0]);
      state.position[0] = std::bit_cast<float>((bits & ~0xFFFu) | (Rand2() & 0xFFFu));
    }

    // Rotation and spin.
    const float spinSpeed = d.spinSpeed;
    if ((flagsA & kFaceTravel) != 0) {
      EVec3 dir = (flagsB & kInheritVelocity) != 0
                      ? EVec3(state.velocity[0], state.velocity[1], state.velocity[2])
                      : EmitterVec3(b.drift);
      const float length = dir.Mag();
      E3DWindow* window = EWindow::GetCurrent3DWindow();
      if (length == 0.0f || window == nullptr) {
        state.rotation = 0.0f;
        state.spin = 0.0f;
      } else {
        dir *= 1.0f / length;
        const EMat4& look = window->GetLookAt();
        const float across = look[0].x * dir.x + look[0].y * dir.y + look[0].z * dir.z;
        const float deep = look[2].x * dir.x + look[2].y * dir.y + look[2].z * dir.z;
        // The angle comes from the travel direction measured along the camera's first and third
        // rows. Travel purely along the first row gives across 1 and deep 0, hence -pi/2 plus the
        // record's rotation.
        state.rotation = -std::atan2(across, deep) + d.rotation;
        state.spin = (flagsA & kRandomSpin) != 0 ? -spinSpeed : -spinSpeed * across;
      }
    } else {
      if ((flagsA & kRandomRotation) != 0 && (flagsA & kRotationRange) != 0) {
        // Spreads evenly to both sides: a rotation of 1.0 and a range of 0.2 with a draw of 0.25
        // give 1.0 + 0.4 * 0.25 = 1.1.
        state.rotation = d.rotation + 2.0f * d.rotationRange * (0.5f - Rand2f());
      } else if ((flagsA & kRandomRotation) != 0) {
        state.rotation = kEmitterTwoPi * Rand2f();
      } else {
        state.rotation = d.rotation;
      }
      if ((flagsA & kRandomSpin) != 0) {
        const float r = Rand2f();
        state.spin = spinSpeed * ((flagsA & kPositiveSpin) != 0 ? r : 1.0f - 2.0f * r);
      } else {
        state.spin = spinSpeed;
      }
    }

    float size = d.size;
    if ((flagsA & kBurstGradient) != 0) {
      size += u * (b.maxSize - d.size);
    } else if ((flagsA & kRandomSize) != 0) {
      size += d.sizeRange * Rand2f();
    }
    packet.size[slot] = size;
    float alphaRate = b.colourRate[3];
    if ((flagsA & kRandomAlphaRate) != 0) alphaRate += d.alphaRateRange * (1.0f - 2.0f * Rand2f());
    packet.alphaRate[slot] = alphaRate;
    packet.colour[slot] = ColourWord(u, ambientColour);
  }
  liveCount = uint16_t(liveCount + n);
  emitted += n;
  return n;
}

// The colour modes exclude one another in the order tested, the burst gradient first. With none
// set the colour is plain white without ambient light: 16 in each channel, or 0x4210.
uint16_t FastParticleEmitter::ColourWord(float u, const EVec3& ambient) {
  const FastParticleEmitterInitData& d = *initData;
  const uint32_t flagsA = d.flagsA;
  const EVec3 a = EmitterVec3(d.colourA);
  const EVec3 b = EmitterVec3(d.colourB);
  EVec3 c(1.0f, 1.0f, 1.0f);
  if ((flagsA & kBurstGradient) != 0) {
    c = a + (b - a) * u;
    c.Set(c.x * ambient.x, c.y * ambient.y, c.z * ambient.z);
  } else if ((flagsA & kTerrainColour) != 0) {
    c.Set((b.x * terrainColour.x + a.x) * ambient.x, (b.y * terrainColour.y + a.y) * ambient.y,
          (b.z * terrainColour.z + a.z) * ambient.z);
  } else if ((flagsA & (kRandomColour | kRandomGrey)) != 0) {
    const uint32_t x = Rand2();
    EVec3 r;
    if ((flagsA & kRandomGrey) != 0) {
      const float g = Uint32Rand2f(x);
      r.Set(g, g, g);
    } else {
      r.Set(Uint32Rand2f(x), Uint32Rand2f(EmitterRotl(x, 8)), Uint32Rand2f(EmitterRotl(x, 16)));
    }
    c.Set((r.x * b.x + a.x) * ambient.x, (r.y * b.y + a.y) * ambient.y,
          (r.z * b.z + a.z) * ambient.z);
  }
  uint16_t word =
      uint16_t(EmitterSixteenths(c.x) | EmitterSixteenths(c.y) << 5 | EmitterSixteenths(c.z) << 10);
  if (d.mirror == 1) word |= 0x8000;
  return word;
}

// Picks a speed, radius and direction, optionally shifts the start into a volume, then moves the
// result into the world and adds the emitter's own motion. Ring particles leave early and skip all
// of that.
void FastParticleEmitter::ComputeDispersionPositionAndVelocity(FastParticleState& state, float u,
                                                               float invN, float ageOffset) {
  const FastParticleEmitterInitData& d = *initData;
  const uint32_t flagsA = d.flagsA;
  const uint32_t flagsB = d.flagsB;
  if ((flagsB & kRing) != 0) {
    float s, c;
    SinCosf(kEmitterTwoPi * u, s, c);
    // Uses the record's radius, so a ring does not follow the growth that Update applies to the
    // radius member.
    const float ringRadius = d.radius;
    state.position[0] = ringRadius * c;
    state.position[1] = -ringRadius * s;
    state.position[2] = 0.0f;
    state.velocity[0] = state.velocity[1] = state.velocity[2] = 0.0f;
    return;
  }
  const uint32_t x = Rand2();
  float speed = d.speed;
  if ((flagsA & kRandomSpeed) != 0) speed += d.speedRange * Uint32Rand2f(x);
  float emitRadius = radius;
  if ((flagsA & kRandomRadius) != 0) {
    float t = Uint32Rand2f(EmitterRotl(x, 16));
    // The square root evens out the density over a disc: a quarter of its area lies within half
    // the radius, and a draw of 0.25 gives exactly 0.5.
    if ((flagsA & kAreaUniformRadius) != 0) t = std::sqrt(t);
    emitRadius += d.radiusRange * t;
  } else if ((flagsA & kBurstGradient) != 0) {
    emitRadius += d.radiusRange * u;
  }
  const uint32_t x2 = Rand2();
  float azimuth =
      (flagsB & kEvenAzimuth) != 0 ? d.azimuthRange * u : d.azimuthRange * Uint32Rand2f(x2);
  float elevation = d.elevation;
  if ((flagsB & kRandomElevation) != 0) {
    elevation += d.elevationRange * Uint32Rand2f(EmitterRotl(x2, 16));
  } else if ((flagsB & kEvenElevation) != 0) {
    elevation += d.elevationRange * u;
  }
  // Replaces both angles to spread the burst evenly over a band of the sphere. Equal steps in the
  // sine of elevation cover equal area, so the band is divided by sine, not by angle. With low 0,
  // h 1, a full circle and n = 100, the area per particle is 0.063 and k about 3.99.
  if ((flagsB & kAreaEvenBand) != 0) {
    const float low = std::sin(float(d.elevation));
    const float h = std::sin(d.elevation + d.elevationRange) - low;
    const float area = std::fabs(h * invN * d.azimuthRange);
    // A band without area would make k enormous, so all its particles take one direction.
    if (area <= 1e-12f) {
      azimuth = 0.0f;
      elevation = 0.0f;
    } else {
      const float k = 1.0f / std::sqrt(area + FLT_MIN);
      azimuth = d.azimuthRange * EmitterFrac(k * u * h);
      float band = h * EmitterFrac(k * u * d.azimuthRange) + low;
      // Rounding could push the sine just past 1, where asin returns NaN.
      if (band < -1.0f) band = -1.0f;
      if (band > 1.0f) band = 1.0f;
      elevation = std::asin(band);
    }
  }
  float sa, ca, se, ce;
  SinCosf(azimuth, sa, ca);
  SinCosf(elevation, se, ce);
  EVec3 dir(ce * ca, -ce * sa, se);
  EVec3 position = dir * emitRadius;
  EVec3 velocity = dir * speed;

  if ((flagsA & kVolume) != 0) {
    const EVec3 extents = EmitterVec3(d.volumeExtents);
    // The hollow core is a fraction of the extents, taken from z: radiusRange 1 and extents.z 4
    // give 0.25. Requiring z to be the larger also prevents a division by zero.
    const bool hollow =
        (flagsA & kVolumeHollow) != 0 && extents.z != 0.0f && extents.z > d.radiusRange;
    const float ratio = hollow ? d.radiusRange / extents.z : 0.0f;
    EVec3 p;
    if ((flagsA & kVolumeSphere) != 0) {
      const uint32_t xs = Rand2();
      float sA, cA, sE, cE;
      SinCosf(kEmitterTwoPi * Uint32Rand2f(xs), sA, cA);
      SinCosf(kEmitterTwoPi * Uint32Rand2f(EmitterRotl(xs, 16)), sE, cE);
      if ((flagsA & kVolumeFilled) != 0) {
        float m = Uint32Rand2f(Rand2());
        // Rescales only draws that fall inside the core: with a ratio of 0.25, 0.2 becomes 0.25 +
        // 0.75 * 0.2 = 0.4.
        if (hollow && m < ratio) m = ratio + (1.0f - ratio) * m;
        p.Set(m * sE * cA, m * sE * sA, m * cE);
      } else if (extents.z != 0.0f) {
        p.Set(sE * cA, sE * sA, cE);
      } else {
        p.Set(cA, sA, 0.0f);
      }
      // Sends particles outward from the centre of the volume unless a random elevation was asked
      // for.
      if ((flagsB & kRandomElevation) == 0) velocity.Set(speed * p.x, -speed * p.y, speed * p.z);
    } else {
      const uint32_t xb = Rand2();
      p.Set(Uint32Rand2f(xb), Uint32Rand2f(EmitterRotl(xb, 8)), Uint32Rand2f(EmitterRotl(xb, 16)));
      // The point is in the core only if all three coordinates are, so pushing out a single one,
      // chosen by random bits, is enough.
      if (hollow && p.x < ratio && p.y < ratio && p.z < ratio) {
        const uint32_t w = EmitterRotl(xb, 16);
        float& pushed = (w & 1) != 0 ? p.y : (w & 2) != 0 ? p.x : p.z;
        pushed = ratio + (1.0f - ratio) * pushed;
      }
      // The coordinates so far are magnitudes; three separate bits of a new word pick the octant.
      const uint32_t y = Rand2();
      if ((y & 2) == 0) p.x = -p.x;
      if ((EmitterRotl(y, 8) & 2) == 0) p.y = -p.y;
      if ((EmitterRotl(y, 16) & 2) == 0) p.z = -p.z;
      if ((flagsA & kBurstGradient) != 0) p.y = 2.0f * u - 1.0f;
    }
    position += EVec3(p.x * extents.x, -p.y * extents.y, p.z * extents.z);
  }

  if ((flagsA & kWorldSpace) != 0) {
    position = worldMatrix * position;
    // Velocity is a direction, so it is rotated without the translation.
    velocity = worldMatrix.VectorRotate(velocity);
  }
  // Update stores lastDt after its bursts, so this is the length of the previous step; it is 0
  // right after Init and during pre-roll.
  if (lastDt > 1e-5f) {
    const EVec3 now = GetWorldPos();
    const EVec3 moved(now.x - prevPosition.x, now.y - prevPosition.y, now.z - prevPosition.z);
    // Scatters births back along the path travelled, so a fast emitter leaves a trail rather than
    // clumps.
    if ((flagsA & kWorldSpace) != 0) position -= moved * Rand2f();
    // Dividing by the step turns the movement into a velocity: 2 units in 0.5 seconds with a
    // factor of 0.25 add 1 unit per second.
    if ((flagsB & kInheritVelocity) != 0) velocity += moved * (d.inheritVelocity / lastDt);
  }
  state.position[0] = position.x;
  state.position[1] = position.y;
  state.position[2] = position.z;
  state.velocity[0] = velocity.x;
  state.velocity[1] = velocity.y;
  state.velocity[2] = velocity.z;
}

// Fills the ring at start as if the emitter had been running for a while. White stands for the
// ambient light, since Init receives none. With a start delay nothing is made in advance.
void FastParticleEmitter::PreRollParticles() {
  const FastParticleEmitterInitData& d = *initData;
  const EVec3 white(1.0f, 1.0f, 1.0f);
  liveCount = 0;
  first = 0;
  ComputeCombinedMatrix();
  if (d.startDelay > 0.0f) return;
  int burstEmitted = 0;
  if (burstInterval <= 0.0f) {
    burstTimer = 0.0f;
    UpdateBurst(liveCount, 0.0f, burstEmitted, white);
  } else if (d.lifetime <= 0.0f) {
    if (d.maxEmitted > 0) {
      int perBurst =
          int(emissionScale * (float(d.burstCount) + float(d.burstCountRange) * Rand2f()));
      if (perBurst < 1) perBurst = 1;
      // Immortal particles need just enough bursts to reach the limit: 10 particles at 4 per burst
      // take 3.
      const int bursts = (d.maxEmitted + perBurst - 1) / perBurst;
      for (int i = 0; i < bursts; ++i) {
        burstTimer = 0.0f;
        if (UpdateBurst(liveCount, 0.0f, burstEmitted, white) <= 0.0f) break;
      }
    }
  } else {
    // Goes from the oldest burst to the youngest so that the ring keeps its birth order. A
    // lifetime of 1 with an interval of 0.25 gives ages 1, 0.75, 0.5 and 0.25. The cap of 1000
    // bounds the loop for tiny intervals.
    float t = d.lifetime;
    for (int i = 0; i < 1000 && t > 0.001f; ++i) {
      burstTimer = 0.0f;
      const float interval = UpdateBurst(liveCount, t, burstEmitted, white);
      if (interval <= 0.0f) break;
      t -= interval;
    }
  }
  lastDt = 0.0f;
  burstTimer = 0.0f;
}

float FastParticleEmitter::DieOnLastFrame_Lifetime(const FastParticleState& state) const {
  const FastParticleEmitterInitData& d = *initData;
  const float frameTime = d.frameTime;
  const float frameRate = d.frameRate;
  // Extends the lifetime to the end of the animation frame it falls in: 0.55 at 10 frames per
  // second with a frame time of 0.1 gives 0.1 * (1 + 5) = 0.6.
  float lifetime = frameTime * (1.0f + float(int(d.lifetime * frameRate)));
  if ((d.flagsA & kSeeded) != 0) {
    const float seed =
        float(std::bit_cast<uint32_t>(state.position[0]) & 0xFFFu) * (1.0f / 4095.0f);
    // Takes off the part of the seed that exceeds whole frames, so a seeded particle also ends on
    // a frame boundary: a seed of 0.25 at 10 frames per second removes 0.05.
    lifetime -= seed - frameTime * float(int(seed * frameRate));
  }
  return lifetime > 0.0f ? lifetime : 0.0f;
}

// Maps an age rank, 0 being the oldest, to a ring index; needs a capacity above 0.
int FastParticleEmitter::RingSlot(int i) const { return (first + i) % capacity; }

const FastParticleState& FastParticleEmitter::GetParticle(int i) const {
  const int ring = RingSlot(i);
  return PacketOf(ring).state[ring % FastParticlePacket::kSize];
}
float FastParticleEmitter::GetParticleAge(int i) const {
  const int ring = RingSlot(i);
  return PacketOf(ring).age[ring % FastParticlePacket::kSize];
}
float FastParticleEmitter::GetParticleSize(int i) const {
  const int ring = RingSlot(i);
  return PacketOf(ring).size[ring % FastParticlePacket::kSize];
}
uint16_t FastParticleEmitter::GetParticleColour(int i) const {
  const int ring = RingSlot(i);
  return PacketOf(ring).colour[ring % FastParticlePacket::kSize];
}

}  // namespace Effects
