// Animations (ERAnim) as the animation manager loads them, then every keyed channel the node
// records name, played forwards through its decoder.
#include <cstring>

#include "base/ERotDecomp.h"
#include "base/ERotDecomp1Dof.h"
#include "base/EVec3Decomp.h"
#include "base/EVisInfoDecomp.h"
#include "base/ScalarDecomp.h"
#include "engine/resource/ERAnim.h"
#include "fuzz/FuzzFile.h"

namespace {

// Returns the float's exact bit pattern, widened to 64 bits, so 1.0f gives 0x3F800000. Unlike a
// float comparison, the bits tell 0.0 from -0.0 and let a NaN equal itself.
uint64_t AnimFloatBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Plays a decoder over its frames (at most 40, in half frames) and adds what it gives.
template <class Decoder, class Add>
void AnimPlay(Decoder& d, FuzzResult& r, Add add) {
  // The frame count goes into the result uncapped; only the playing below is limited.
  r.push_back(static_cast<uint64_t>(d.GetTotalFrames()));
  const int frames = d.GetTotalFrames() < 40 ? d.GetTotalFrames() : 40;
  // The half steps also ask for times between two frames. With 40 frames, h runs from 0 to 80,
  // which makes 81 calls; a count of 0 still asks for frame 0, and a negative count asks for
  // nothing.
  for (int h = 0; h <= 2 * frames; ++h) add(d.GetFrame(float(h) * 0.5f));
}

void AnimPlayChannels(ERAnim& anim, FuzzResult& r) {
  ERAnimBitArray& bits = anim.GetChannelBits();
  auto addVec = [&](const EVec3& v) {
    // The shift binds tighter than the xor, so each component moves by its own amount before they
    // mix and equal components do not simply cancel out. The 64-bit width keeps the bits shifted
    // past bit 31.
    r.push_back(AnimFloatBits(v.x) ^ AnimFloatBits(v.y) << 1 ^ AnimFloatBits(v.z) << 2);
  };
  auto addQuat = [&](const EQuat& q) {
    r.push_back(AnimFloatBits(q.x) ^ AnimFloatBits(q.y) << 1 ^ AnimFloatBits(q.z) << 2 ^
                AnimFloatBits(q.w) << 3);
  };
  auto addFloat = [&](float f) { r.push_back(AnimFloatBits(f)); };
  const auto& nodes = anim.GetNodes();
  // The cap of 16 nodes bounds the time that one input can take.
  for (int i = 0; i < nodes.GetSize() && i < 16; ++i) {
    const EAnimNodeDataPos& n = nodes[i];
    if (ERAnim::GetChannelKind(n.rotation) == ERAnim::kKeyed) {
      if (anim.IsOneAxisRotation(n.rotation)) {
        auto* d = new ERotDecomp1Dof;
        // Rotations are handed over as the negated value plus one, the other channels as the plain
        // negated value: -5 becomes 6 here but 5 for a vector, a scalar or the visibility.
        d->Init(&bits, -n.rotation + 1);
        AnimPlay(*d, r, addQuat);
        delete d;
      } else {
        auto* d = new ERotDecomp;
        d->Init(&bits, -n.rotation + 1);
        AnimPlay(*d, r, addQuat);
        delete d;
      }
    }
    for (int32_t v : {n.vectorA, n.vectorB, n.vectorC}) {
      if (ERAnim::GetChannelKind(v) != ERAnim::kKeyed) continue;
      auto* d = new EVec3Decomp;
      d->Init(&bits, -v);
      AnimPlay(*d, r, addVec);
      delete d;
    }
    for (int32_t s : {n.scalarA, n.scalarB, n.scalarC}) {
      if (ERAnim::GetChannelKind(s) != ERAnim::kKeyed) continue;
      auto* d = new ScalarDecomp;
      d->Init(&bits, -s);
      AnimPlay(*d, r, addFloat);
      delete d;
    }
    if (ERAnim::GetChannelKind(n.visibility) == ERAnim::kKeyed) {
      EVisInfoDecomp d;
      d.Init(&bits, -n.visibility);
      // Visibility does not go through AnimPlay: it is asked for whole frames 0 to 39 whatever the
      // animation's length, so a keyed channel adds exactly 40 values.
      for (int f = 0; f < 40; ++f) r.push_back(d.GetFrame(float(f)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLoadEntry(data, size, [](EFile& file, uint32_t length) {
    ERAnim anim;
    const bool loaded = anim.Load(&file, length);
    // The outcome of the load is recorded, not tested, so the getters and the channel playing also
    // run on what a failed load leaves behind.
    FuzzResult r = {loaded,
                    static_cast<uint64_t>(anim.GetFrameCount()),
                    static_cast<uint64_t>(anim.GetNodes().GetSize()),
                    static_cast<uint64_t>(anim.GetMorphChannels().GetSize()),
                    static_cast<uint64_t>(anim.GetConstants().GetSize()),
                    static_cast<uint64_t>(anim.GetEvents().GetSize()),
                    anim.GetExtraWord(),
                    anim.GetResSize()};
    AnimPlayChannels(anim, r);
    return r;
  });
  return 0;
}
