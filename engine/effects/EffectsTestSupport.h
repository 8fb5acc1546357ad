// Test helpers of the effects tests: an emitter resource loaded from a file written by the
// particle writer, held by one reference of the test, and the particle pool laid out once.
// Used only by *_test.cpp files.
#pragma once

#include <string>

#include "engine/effects/EffectsMath.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/resource/REffectsEmitter.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "platform/gx/GXGoldenCheck.h"
#include "tools/particles/ParticleEmitterWriter.h"

namespace fxtest {

// The emitter resource of the records; the test's reference is dropped at the end.
class EmitterResource {
 public:
  EmitterResource(const ParticleRecordValues& particle, const EmitterRecordValues& emitter) {
    Effects::FastParticleEmitter::InitModule();
    m_resource = new REffectsEmitter;  // made with the test's reference
    m_resource->Load(m_disc.Open(WriteParticleEmitterFile("sparks", particle, emitter)));
  }
  ~EmitterResource() { m_resource->DelRef(); }
  EmitterResource(const EmitterResource&) = delete;
  EmitterResource& operator=(const EmitterResource&) = delete;

  REffectsEmitter& Get() { return *m_resource; }

 private:
  ResourceArchiveTestDisc m_disc;
  REffectsEmitter* m_resource = nullptr;
};

// Seeds the random source and fills the frame's table, as the engine and the manager do.
inline void SeedFrame(int seed) {
  Effects::SetSeed2(seed);
  Effects::PreComputeRand32Table();
}

// The golden folder beside this file (engine/effects/golden).
inline std::string GoldenDir() { return gxgolden::GoldenDirBeside(__FILE__); }

}  // namespace fxtest
