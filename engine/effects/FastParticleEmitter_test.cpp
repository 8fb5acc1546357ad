// The particle emitter's life: a seeded run repeats bit for bit, the ring and its packets, bursts
// cut to the room left, the finishing rules (single burst, looping, stop, budget), the kill time,
// the start delay, a zero time step, fixed particles, the birth shapes and the pool running dry.
#include "engine/effects/FastParticleEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/effects/EffectsTestSupport.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/GraphicsResourceTestSupport.h"

namespace {

using Effects::Effect;
using Effects::FastParticleEmitter;
using fxtest::EmitterResource;
using fxtest::SeedFrame;

constexpr float kFrame = 1.0f / 30.0f;

std::unique_ptr<FastParticleEmitter> StartedEmitter(EmitterResource& resource) {
  auto emitter = std::make_unique<FastParticleEmitter>();
  EXPECT_TRUE(emitter->Init(resource.Get()));
  return emitter;
}

// One frame as the manager runs it: a fresh random table, then the update.
void EmitterFrame(FastParticleEmitter& emitter, float dt = kFrame) {
  Effects::PreComputeRand32Table();
  EVec3 ambient(1.0f, 1.0f, 1.0f);
  emitter.Update(dt, ambient);
}

uint32_t EmitterBits(float f) { return std::bit_cast<uint32_t>(f); }

// Every live particle's birth state, age, size and colour, as bits.
void EmitterSnapshot(const FastParticleEmitter& e, std::vector<uint32_t>& out) {
  out.push_back(uint32_t(e.GetLiveCount()));
  out.push_back(uint32_t(e.GetFirst()));
  for (int i = 0; i < e.GetLiveCount(); ++i) {
    const Effects::FastParticleState& s = e.GetParticle(i);
    for (float f :
         {s.position[0], s.position[1], s.position[2], s.rotation, s.velocity[0], s.velocity[1],
          s.velocity[2], s.spin, e.GetParticleAge(i), e.GetParticleSize(i)})
      out.push_back(EmitterBits(f));
    out.push_back(e.GetParticleColour(i));
  }
}

// A busy emitter that draws many random numbers a particle: random speed, size, radius, spin,
// rotation, alpha rate, colour, seeds, a filled hollow sphere volume and a jittered interval.
EmitterRecordValues BusyEmitterRecord() {
  EmitterRecordValues e;
  e.lifetime = 1.5f;
  e.burstInterval = 0.05f;
  e.burstIntervalJitter = 0.5f;
  e.burstCount = 3;
  e.burstCountRange = 4;
  e.maxLive = 100;
  e.speed = 2.0f;
  e.speedRange = 1.0f;
  e.size = 0.2f;
  e.sizeRange = 0.3f;
  e.radius = 0.1f;
  e.radiusRange = 0.4f;
  e.azimuthRange = 6.2831855f;
  e.elevation = 0.3f;
  e.elevationRange = 0.8f;
  e.spinSpeed = 2.0f;
  e.alphaRateRange = 10.0f;
  e.volumeExtents[0] = e.volumeExtents[1] = e.volumeExtents[2] = 1.0f;
  e.colourB[0] = e.colourB[1] = e.colourB[2] = 0.5f;
  e.flagsA = FastParticleEmitter::kRandomRotation | FastParticleEmitter::kRandomSpin |
             FastParticleEmitter::kRandomSize | FastParticleEmitter::kRandomSpeed |
             FastParticleEmitter::kRandomRadius | FastParticleEmitter::kVolume |
             FastParticleEmitter::kVolumeSphere | FastParticleEmitter::kVolumeFilled |
             FastParticleEmitter::kVolumeHollow | FastParticleEmitter::kRandomBurstInterval |
             FastParticleEmitter::kRandomAlphaRate | FastParticleEmitter::kRandomColour |
             FastParticleEmitter::kSeeded;
  e.flagsB = FastParticleEmitter::kRandomElevation;
  return e;
}

std::vector<uint32_t> SeededRun(int seed, int updates) {
  EmitterResource resource(ParticleRecordValues(), BusyEmitterRecord());
  SeedFrame(seed);
  auto emitter = StartedEmitter(resource);
  std::vector<uint32_t> trace;
  for (int i = 0; i < updates; ++i) {
    EmitterFrame(*emitter);
    EmitterSnapshot(*emitter, trace);
  }
  return trace;
}

uint64_t EmitterDigest(const std::vector<uint32_t>& words) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t w : words) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((w >> (8 * i)) & 0xFF)) * 1099511628211ull;
  }
  return h;
}

TEST(FastParticleEmitterTest, SeededRunOf300UpdatesRepeatsBitForBit) {
  const std::vector<uint32_t> first = SeededRun(1234, 300);
  const std::vector<uint32_t> second = SeededRun(1234, 300);
  ASSERT_EQ(first, second);
  EXPECT_NE(first, SeededRun(1235, 300));
  // The run itself is pinned: float maths and the generator give the same bits on every host.
  EXPECT_EQ(EmitterDigest(first), 1823758032613640153ull);
}

TEST(FastParticleEmitterTest, RingTakesWholePacketsAndBurstsStopAtTheRoomLeft) {
  EmitterRecordValues e;
  e.maxLive = 20;
  e.burstCount = 50;
  e.lifetime = 10.0f;
  e.burstInterval = 0.01f;
  EmitterResource resource(ParticleRecordValues(), e);
  SeedFrame(1);
  auto emitter = StartedEmitter(resource);
  EXPECT_EQ(emitter->GetPacketCount(), 2);
  EXPECT_EQ(emitter->GetCapacity(), 32);
  EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetLiveCount(), 20);  // the burst is cut to maxLive
  EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetLiveCount(), 20);
  EXPECT_EQ(emitter->GetEmitted(), 20);
}

TEST(FastParticleEmitterTest, FinishingRules) {
  struct Case {
    const char* name;
    float burstInterval;
    int16_t maxEmitted;
    float duration;
    bool stopAt30;  // Stop() after 30 updates
    bool finished;  // after 120 updates
  };
  const Case cases[] = {
      {"single burst finishes when its particles are gone", -1.0f, -1, 0.0f, false, true},
      {"looping never finishes", 0.1f, -1, 0.0f, false, false},
      {"looping finishes after Stop", 0.1f, -1, 0.0f, true, true},
      {"budget spent", 0.1f, 6, 0.0f, false, true},
      {"duration ends emission", 0.1f, -1, 1.0f, false, true},
  };
  for (const Case& c : cases) {
    EmitterRecordValues e;
    e.lifetime = 0.5f;
    e.burstInterval = c.burstInterval;
    e.maxEmitted = c.maxEmitted;
    e.duration = c.duration;
    e.burstCount = 2;
    e.maxLive = 16;
    EmitterResource resource(ParticleRecordValues(), e);
    SeedFrame(3);
    auto emitter = StartedEmitter(resource);
    emitter->SetEffectFlags(Effect::kEffectAutoDelete, true);
    for (int i = 0; i < 120; ++i) {
      if (c.stopAt30 && i == 30) emitter->Stop();
      EmitterFrame(*emitter);
    }
    EXPECT_EQ(emitter->GetEffectFlag(Effect::kEffectFinished), c.finished) << c.name;
    EXPECT_EQ((emitter->GetStateFlags() & FastParticleEmitter::kStateFinished) != 0, c.finished)
        << c.name;
    EXPECT_EQ(emitter->GetLiveCount() == 0, c.finished) << c.name;
  }
  // A single burst emits once only.
  EmitterRecordValues single;
  single.lifetime = 0.5f;
  single.burstInterval = -1.0f;
  single.burstCount = 5;
  EmitterResource resource(ParticleRecordValues(), single);
  auto emitter = StartedEmitter(resource);
  for (int i = 0; i < 10; ++i) EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetEmitted(), 5);
}

TEST(FastParticleEmitterTest, KillTimeStartDelayAndZeroStep) {
  EmitterRecordValues e;
  e.lifetime = 100.0f;
  e.burstInterval = 0.1f;
  e.burstCount = 1;
  e.maxLive = 64;
  e.killTime = 1.0f;
  EmitterResource killed(ParticleRecordValues(), e);
  auto emitter = StartedEmitter(killed);
  for (int i = 0; i < 29; ++i) EmitterFrame(*emitter);
  EXPECT_GT(emitter->GetLiveCount(), 5);
  EmitterFrame(*emitter);  // age 1.0: every particle retires in this update
  EXPECT_EQ(emitter->GetDied() + emitter->GetLiveCount(), emitter->GetEmitted());
  EXPECT_LE(emitter->GetLiveCount(), 1);  // at most the one born after the ageing

  e.killTime = 0.0f;
  e.startDelay = 2.0f;
  e.offset[0] = 3.0f;
  EmitterResource delayed(ParticleRecordValues(), e);
  emitter = StartedEmitter(delayed);
  EMat4 parent;
  parent.Id();
  parent[3] = EVec4(10.0f, 0.0f, 0.0f, 1.0f);
  emitter->SetParentTransform(parent);
  for (int i = 0; i < 59; ++i) EmitterFrame(*emitter);  // 1.967 s
  EXPECT_EQ(emitter->GetEmitted(), 0);
  EXPECT_EQ(emitter->GetWorldPos().x, 3.0f);  // the matrix is not updated while waiting
  EmitterFrame(*emitter);
  EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetWorldPos().x, 13.0f);
  EXPECT_EQ(emitter->GetEmitted(), 1);

  // A zero step: no burst and no ageing.
  const float age = emitter->GetParticleAge(0);
  const int emitted = emitter->GetEmitted();
  for (int i = 0; i < 5; ++i) EmitterFrame(*emitter, 0.0f);
  EXPECT_EQ(emitter->GetParticleAge(0), age);
  EXPECT_EQ(emitter->GetEmitted(), emitted);
}

TEST(FastParticleEmitterTest, FixedParticlesOnlyRestartTheirAge) {
  EmitterRecordValues e;
  e.lifetime = 0.2f;
  e.burstInterval = 0.1f;
  e.burstCount = 4;
  e.maxLive = 16;
  e.speed = 1.0f;
  e.azimuthRange = 6.0f;
  e.flagsA = FastParticleEmitter::kFixedParticles;
  EmitterResource resource(ParticleRecordValues(), e);
  SeedFrame(8);
  auto emitter = StartedEmitter(resource);
  EmitterFrame(*emitter);
  ASSERT_EQ(emitter->GetLiveCount(), 4);
  std::vector<uint32_t> births;
  for (int i = 0; i < 4; ++i) births.push_back(EmitterBits(emitter->GetParticle(i).velocity[0]));
  // Later bursts go round the 16 slots; the fifth comes back to the first four slots.
  for (int i = 0; i < 100 && emitter->GetEmitted() < 20; ++i) EmitterFrame(*emitter);
  ASSERT_EQ(emitter->GetEmitted(), 20);
  bool sawFirstSlots = false;
  for (int i = 0; i < emitter->GetLiveCount(); ++i) {
    const int ring = (emitter->GetFirst() + i) % emitter->GetCapacity();
    if (ring < 4) {
      sawFirstSlots = true;
      EXPECT_EQ(EmitterBits(emitter->GetParticle(i).velocity[0]), births[ring]);
    }
  }
  EXPECT_TRUE(sawFirstSlots);
}

TEST(FastParticleEmitterTest, RingEmissionAndSeedBits) {
  EmitterRecordValues e;
  e.burstCount = 4;
  e.maxLive = 16;
  e.radius = 2.0f;
  e.speed = 5.0f;
  e.flagsB = FastParticleEmitter::kRing;
  e.flagsA = FastParticleEmitter::kSeeded;  // no seeds in ring emission
  EmitterResource ring(ParticleRecordValues(), e);
  SeedFrame(2);
  auto emitter = StartedEmitter(ring);
  EmitterFrame(*emitter);
  ASSERT_EQ(emitter->GetLiveCount(), 4);
  const float expected[4][2] = {{2, 0}, {0, -2}, {-2, 0}, {0, 2}};
  for (int i = 0; i < 4; ++i) {
    const Effects::FastParticleState& s = emitter->GetParticle(i);
    EXPECT_NEAR(s.position[0], expected[i][0], 2e-3f) << i;
    EXPECT_NEAR(s.position[1], expected[i][1], 2e-3f) << i;
    EXPECT_EQ(s.velocity[0], 0.0f);
  }
  EXPECT_EQ(EmitterBits(emitter->GetParticle(0).position[0]), EmitterBits(2.0f));

  // Seeds: the low 12 bits of x come from the random table.
  e.flagsB = 0;
  e.radius = 1.0f;
  EmitterResource seeded(ParticleRecordValues(), e);
  SeedFrame(2);
  emitter = StartedEmitter(seeded);
  EmitterFrame(*emitter);
  uint32_t seeds = 0;
  for (int i = 0; i < 4; ++i) seeds |= EmitterBits(emitter->GetParticle(i).position[0]) & 0xFFF;
  EXPECT_NE(seeds, 0u);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(emitter->GetParticle(i).position[0], 1.0f, 1e-3f);  // only the low bits moved
}

TEST(FastParticleEmitterTest, ColourWordsFromTheColourModes) {
  struct Case {
    const char* name;
    uint32_t flagsA;
    uint8_t mirror;
    uint16_t firstWord;
  };
  // colourA (1, 0.5, 0.25), colourB (0.5, 1, 1.5), ambient 1.
  const Case cases[] = {
      {"no mode: white without ambient", 0, 0, 16 | 16 << 5 | 16 << 10},
      {"gradient starts at colour A", FastParticleEmitter::kBurstGradient, 0,
       16 | 8 << 5 | 4 << 10},
      {"terrain: B times white plus A", FastParticleEmitter::kTerrainColour, 0,
       24 | 24 << 5 | 28 << 10},
      {"mirror bit", 0, 1, 0x8000 | 16 | 16 << 5 | 16 << 10},
  };
  for (const Case& c : cases) {
    EmitterRecordValues e;
    e.burstCount = 2;
    e.maxLive = 16;
    e.flagsA = c.flagsA;
    e.mirror = c.mirror;
    e.colourA[0] = 1.0f, e.colourA[1] = 0.5f, e.colourA[2] = 0.25f;
    e.colourB[0] = 0.5f, e.colourB[1] = 1.0f, e.colourB[2] = 1.5f;
    EmitterResource resource(ParticleRecordValues(), e);
    SeedFrame(4);
    auto emitter = StartedEmitter(resource);
    EmitterFrame(*emitter);
    ASSERT_EQ(emitter->GetLiveCount(), 2) << c.name;
    EXPECT_EQ(emitter->GetParticleColour(0), c.firstWord) << c.name;
  }
}

TEST(FastParticleEmitterTest, PoolRunningDryGivesFewerPacketsThenNone) {
  EmitterRecordValues e;
  e.maxLive = 32000;  // 2000 packets wanted, more than the pool holds
  EmitterResource resource(ParticleRecordValues(), e);
  auto big = StartedEmitter(resource);
  EXPECT_EQ(big->GetPacketCount(), int(Effects::gsNumberFastParticlePacketsInPool));
  FastParticleEmitter none;
  EXPECT_FALSE(none.Init(resource.Get()));
  // Bursts larger than the ring stop at its room.
  e.maxLive = 100;
  e.burstCount = 400;
  big.reset();
  EmitterResource second(ParticleRecordValues(), e);
  auto emitter = StartedEmitter(second);
  EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetLiveCount(), 100);
  // Every packet goes back: the big emitter can start again in full.
  emitter.reset();
  auto again = StartedEmitter(resource);
  EXPECT_EQ(again->GetPacketCount(), int(Effects::gsNumberFastParticlePacketsInPool));
}

TEST(FastParticleEmitterTest, MissingRecordsOrCapacityFailTheStart) {
  EmitterRecordValues e;
  e.maxLive = 0;
  EmitterResource noRoom(ParticleRecordValues(), e);
  FastParticleEmitter emitter;
  EXPECT_FALSE(emitter.Init(noRoom.Get()));
  REffectsEmitter* empty = new REffectsEmitter;  // no block: nothing loaded; the test's reference
  {
    FastParticleEmitter unloaded;
    EXPECT_FALSE(unloaded.Init(*empty));
    EXPECT_EQ(empty->GetNumRefs(), 2);  // the emitter holds it until it goes
  }
  EXPECT_EQ(empty->GetNumRefs(), 1);
  empty->DelRef();
}

TEST(FastParticleEmitterTest, StartFlagsAndShaderPass) {
  EmitterRecordValues e;
  e.flagsA = FastParticleEmitter::kNoParentRotation | FastParticleEmitter::kNoLocalOffset |
             FastParticleEmitter::kParentPositionOnly | FastParticleEmitter::kBlend81;
  e.flagsB = FastParticleEmitter::kNoStateBit08 | FastParticleEmitter::kStateBit10;
  e.alphaRef = 7;
  EmitterResource resource(ParticleRecordValues(), e);
  auto emitter = StartedEmitter(resource);
  EXPECT_EQ(emitter->GetEffectFlags(), (Effect::kDefaultFlags & ~0x0104u) | 0x0080u | 0x0002u);
  EXPECT_EQ(emitter->GetShaderPass().blend, 0x81);
  EXPECT_EQ(emitter->GetShaderPass().alphaRef, 5);
  EXPECT_EQ(emitter->GetShaderPass().state, 0x14);
  // A second emitter of the same record gets the same threshold (the record is not rewritten).
  e.alphaRef = 0;
  e.flagsA = FastParticleEmitter::kBlend48 | FastParticleEmitter::kBlend81;
  e.flagsB = 0;
  EmitterResource zeroRef(ParticleRecordValues(), e);
  for (int i = 0; i < 2; ++i) {
    auto another = StartedEmitter(zeroRef);
    EXPECT_EQ(another->GetShaderPass().alphaRef, 1);
    EXPECT_EQ(another->GetShaderPass().blend, 0x48);
    EXPECT_EQ(another->GetShaderPass().state, 0x0C);
  }
}

// The emitter's one-pass shader is made through the graphics device from the records: unlit, the
// pass blended (render-state bit 0x40) with the record's blend byte, its alpha-test threshold in
// 255ths and its state byte; no texture without one in the resource. The emitter destroys it.
TEST(FastParticleEmitterTest, TheShaderIsMadeFromTheRecords) {
  gfxrestest::ResourceGraphics gfx;
  EmitterRecordValues e;
  e.flagsA = FastParticleEmitter::kBlend48;
  e.flagsB = FastParticleEmitter::kStateBit10;
  e.alphaRef = 3;
  EmitterResource resource(ParticleRecordValues(), e);
  auto emitter = StartedEmitter(resource);
  EShader* shader = emitter->GetShader();
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(gfx.GetLiveShaderCount(), 1);
  const EShaderDef& def = shader->GetShaderDef();
  EXPECT_EQ(def.m_passCount, 1);
  EXPECT_EQ(def.m_renderFlags & EShaderDef::kLighting, 0u);
  const EShaderRenderPassDef& pass = def.m_passes[0];
  EXPECT_EQ(pass.m_texture, nullptr);
  EXPECT_EQ(pass.m_blendMode, 0x48);
  EXPECT_FLOAT_EQ(pass.m_alphaThreshold * 255.0f, 5.0f);
  EXPECT_NE(pass.m_renderStates & EShaderRenderPassDef::kAlphaBlend, 0);
  EXPECT_EQ(pass.m_zAlphaBits, 0x1C);
  emitter.reset();
  EXPECT_EQ(gfx.GetLiveShaderCount(), 0);
}

TEST(FastParticleEmitterTest, PreRollFillsTheRingAsARunningEmitterWould) {
  EmitterRecordValues e;
  e.lifetime = 1.0f;
  e.burstInterval = 0.25f;
  e.burstCount = 2;
  e.maxLive = 32;
  e.flagsA = FastParticleEmitter::kPreRoll;
  EmitterResource resource(ParticleRecordValues(), e);
  SeedFrame(6);
  auto emitter = StartedEmitter(resource);
  // Bursts at ages 1.0, 0.75, 0.5, 0.25.
  ASSERT_EQ(emitter->GetLiveCount(), 8);
  const float ages[4] = {1.0f, 0.75f, 0.5f, 0.25f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(emitter->GetParticleAge(i), ages[i / 2]) << i;
}

TEST(FastParticleEmitterTest, BirthShapesStayInsideTheirVolumes) {
  using F = FastParticleEmitter;
  struct Case {
    const char* name;
    uint32_t flagsA, flagsB;
    float radiusRange;
    // Distance of a particle's birth position from the centre, in extents (2 on each axis).
    float lowest, highest;
    bool boxMeasure;  // the largest coordinate in extents instead of the length
  };
  const Case cases[] = {
      {"box", F::kVolume, 0, 0.0f, 0.0f, 1.0f, true},
      {"hollow box", F::kVolume | F::kVolumeHollow, 0, 1.0f, 0.5f, 1.0f, true},
      {"sphere surface", F::kVolume | F::kVolumeSphere, 0, 0.0f, 0.99f, 1.01f, false},
      {"hollow filled sphere", F::kVolume | F::kVolumeSphere | F::kVolumeFilled | F::kVolumeHollow,
       0, 1.0f, 0.5f, 1.0f, false},
  };
  for (const Case& c : cases) {
    EmitterRecordValues e;
    e.burstCount = 64;
    e.maxLive = 64;
    e.flagsA = c.flagsA;
    e.flagsB = c.flagsB;
    e.radiusRange = c.radiusRange;
    e.volumeExtents[0] = e.volumeExtents[1] = e.volumeExtents[2] = 2.0f;
    EmitterResource resource(ParticleRecordValues(), e);
    SeedFrame(21);
    auto emitter = StartedEmitter(resource);
    EmitterFrame(*emitter);
    ASSERT_EQ(emitter->GetLiveCount(), 64) << c.name;
    float low = 10.0f, high = 0.0f;
    for (int i = 0; i < 64; ++i) {
      const float* p = emitter->GetParticle(i).position;
      const float measure =
          c.boxMeasure ? std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])}) / 2.0f
                       : std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / 2.0f;
      low = std::min(low, measure);
      high = std::max(high, measure);
    }
    EXPECT_GE(low, c.lowest) << c.name;
    EXPECT_LE(high, c.highest) << c.name;
    EXPECT_GT(high - low, c.boxMeasure || c.radiusRange > 0.0f ? 0.1f : 0.0f) << c.name;
  }

  // The area-even band: every launch direction lies between the two elevations.
  EmitterRecordValues band;
  band.burstCount = 40;
  band.maxLive = 48;
  band.speed = 1.0f;
  band.elevation = 0.2f;
  band.elevationRange = 0.6f;
  band.azimuthRange = 6.2831855f;
  band.flagsB = F::kAreaEvenBand;
  EmitterResource resource(ParticleRecordValues(), band);
  auto emitter = StartedEmitter(resource);
  EmitterFrame(*emitter);
  ASSERT_EQ(emitter->GetLiveCount(), 40);
  for (int i = 0; i < 40; ++i) {
    const float z = emitter->GetParticle(i).velocity[2];
    EXPECT_GE(z, std::sin(0.2f) - 2e-3f) << i;
    EXPECT_LE(z, std::sin(0.8f) + 2e-3f) << i;
  }
}

TEST(FastParticleEmitterTest, ParentPositionOnlyWorldSpaceAndFrameEndLifetime) {
  EMat4 parent;
  parent.Id();
  parent.RotateZ(1.0f);  // ignored in the position-only mode
  parent[3] = EVec4(10.0f, 20.0f, 30.0f, 1.0f);

  EmitterRecordValues e;
  e.offset[0] = 1.0f, e.offset[1] = 2.0f, e.offset[2] = 3.0f;
  e.flagsA = FastParticleEmitter::kParentPositionOnly;
  EmitterResource positionOnly(ParticleRecordValues(), e);
  auto emitter = StartedEmitter(positionOnly);
  emitter->SetParentTransform(parent);
  EmitterFrame(*emitter);
  EXPECT_EQ(emitter->GetWorldPos(), EVec3(11.0f, 23.0f, 28.0f));  // (x, z, -y) of the offset

  // World-space particles are born at the emitter's world position; the drawing matrix is then
  // the identity.
  e.flagsA = FastParticleEmitter::kWorldSpace;
  e.burstCount = 2;
  EmitterResource worldSpace(ParticleRecordValues(), e);
  emitter = StartedEmitter(worldSpace);
  parent.Id();
  parent[3] = EVec4(10.0f, 20.0f, 30.0f, 1.0f);
  emitter->SetParentTransform(parent);
  EmitterFrame(*emitter);
  ASSERT_EQ(emitter->GetLiveCount(), 2);
  EXPECT_EQ(emitter->GetParticle(0).position[0], 11.0f);
  EXPECT_EQ(emitter->GetParticle(0).position[2], 33.0f);
  EXPECT_EQ(emitter->GetWorldPos(), EVec3(0.0f, 0.0f, 0.0f));

  // Lifetimes ending on a whole frame: frameTime x (1 + trunc(lifetime x frameRate)) = 0.3 s.
  EmitterRecordValues frames;
  frames.lifetime = 0.25f;
  frames.frameTime = 0.1f;
  frames.frameRate = 10.0f;
  frames.burstInterval = -1.0f;
  frames.flagsA = FastParticleEmitter::kDieOnLastFrame;
  EmitterResource frameEnd(ParticleRecordValues(), frames);
  emitter = StartedEmitter(frameEnd);
  EmitterFrame(*emitter, 0.01f);  // born
  EmitterFrame(*emitter, 0.28f);
  EXPECT_EQ(emitter->GetLiveCount(), 1);  // 0.28: past the lifetime, not past the frame end
  EmitterFrame(*emitter, 0.03f);
  EXPECT_EQ(emitter->GetLiveCount(), 0);
}

}  // namespace
