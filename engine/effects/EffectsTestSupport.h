// Test helpers of the effects tests: an emitter resource loaded from a file written by the
// particle writer, held by one reference of the test, and the particle pool laid out once.
// Used only by *_test.cpp files.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/effects/EffectsMath.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/resource/REffectsEmitter.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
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

// The golden folder beside this file (engine/effects/golden). A path the compiler was given
// relative to the folder it ran in is looked for from the working folder and each folder above.
inline std::string GoldenDir() {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(__FILE__).parent_path() / "golden";
  if (beside.is_absolute()) return beside.string();
  std::error_code error;
  for (fs::path dir = fs::current_path(error); !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / beside, error)) return (dir / beside).lexically_normal().string();
    if (dir == dir.root_path()) break;
  }
  return beside.string();
}

}  // namespace fxtest
