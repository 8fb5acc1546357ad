// The drawing half of the particle emitter: every live particle is evaluated from its birth state
// and age and written as one coloured, textured quad into the shared batch arrays, which go to the
// render context 64 quads at a time (the context copies them, so they are reused at once).
#include <bit>

#include "base/ByteOrder.h"
#include "engine/effects/EffectsMath.h"
#include "engine/effects/FastParticleEmitter.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EWindow.h"

namespace Effects {

namespace {

constexpr float kRenderPi = 3.1415927f;

// Takes a vertex count, four per quad, and reads the shared arrays from element 0, so a batch has
// to start at vertex 0.
void SubmitParticleBatch(ERC* rc, int vertices) {
  rc->QuadList(vertices, &FastParticleEmitter::s_vertArray[0].x,
               &FastParticleEmitter::s_texCoordArray[0].x,
               reinterpret_cast<const unsigned char*>(FastParticleEmitter::s_colorArray), nullptr,
               nullptr, false);
}

// The low 8 bits of a channel truncated to an integer (values far outside a byte are held first,
// so that the conversion stays defined).
uint32_t ParticleChannelByte(float c) {
  if (c > 1.0e9f) c = 1.0e9f;
  // Written as a negated test so that NaN lands here too and becomes 0. Finite values wrap instead
  // of saturating: 300 gives 44.
  if (!(c > -1.0e9f)) c = c != c ? 0.0f : -1.0e9f;
  return uint32_t(int32_t(c)) & 0xFFu;
}

// The texture frame range of one axis: [lo, hi).
void ParticleFrameRange(float frames, float frameRate, float frameSize, float t, float& lo,
                        float& hi) {
  // The fraction of the current cycle picks the frame: 4 frames of size 0.25 at 1 cycle a second
  // and t 0.6 give frame int(2.4) = 2, the range 0.5 to 0.75. With one frame or fewer the whole
  // axis is used and frameSize is ignored.
  if (frames > 1.0f) {
    const float cycles = frameRate * t;
    const int i = int(frames * (cycles - float(int(cycles))));
    lo = float(i) * frameSize;
    hi = float(i + 1) * frameSize;
  } else {
    lo = 0.0f;
    hi = 1.0f;
  }
}

}  // namespace

void FastParticleEmitter::DoSimulationAndRender(ERC* rc) {
  if (alphaScale < 1.0f / 256.0f || initData == nullptr || birthData == nullptr) return;
  const FastParticleEmitterInitData& d = *initData;
  const FastParticleParticleInitData& b = *birthData;
  const uint32_t flagsA = d.flagsA;
  const uint32_t flagsB = d.flagsB;

  // RenderQuad puts each centre through worldMatrix itself, so the vertices are already in world
  // space and the model matrix must be identity.
  rc->ModelMatrixId();
  if (shader != nullptr) shader->Select(rc, 0);
  if ((flagsB & kStencil) != 0) rc->Stencil(1, 2, 1);

  EMat4 basis;
  basis.Id();
  // kWorldAxes wins over kEmitterAxes. Otherwise the transposed look-at turns the quads to the
  // camera, or identity stays when there is no current 3D window.
  if ((flagsB & kWorldAxes) != 0) {
    // identity
  } else if ((flagsB & kEmitterAxes) != 0) {
    basis = worldMatrix;
    basis[3].Set(0.0f, 0.0f, 0.0f, 1.0f);
  } else if (E3DWindow* window = EWindow::GetCurrent3DWindow(); window != nullptr) {
    basis.Transpose(window->GetLookAt());
  }

  const EVec4 colourStart(b.colourStart[0], b.colourStart[1], b.colourStart[2], b.colourStart[3]);
  const EVec4 colourRate(b.colourRate[0], b.colourRate[1], b.colourRate[2], b.colourRate[3]);
  const EVec4 colourMin(b.colourMin[0], b.colourMin[1], b.colourMin[2], b.colourMin[3]);
  const EVec4 colourMax(b.colourMax[0], b.colourMax[1], b.colourMax[2], b.colourMax[3]);
  const EVec3 drift(b.drift[0], b.drift[1], b.drift[2]);
  const bool colourMode = (flagsA & kColourModes) != 0;

  FastParticleQuad quad;
  // Counts drawn quads, not particles, so a skipped particle leaves no gap in the batch.
  quad.index = 0;
  for (int i = 0; i < liveCount; ++i) {
    const int ring = RingSlot(i);
    const FastParticlePacket& packet = PacketOf(ring);
    const int slot = ring % FastParticlePacket::kSize;
    const float t = packet.age[slot];
    const FastParticleState& state = packet.state[slot];

    float size = packet.size[slot] + b.growth * t;
    if (size > b.maxSize) size = b.maxSize;
    if (size <= 0.005f) continue;

    // Alpha changes at the particle's own rate; the w of colourRate is not used here.
    EVec4 c(colourStart.x + colourRate.x * t, colourStart.y + colourRate.y * t,
            colourStart.z + colourRate.z * t, colourStart.w + packet.alphaRate[slot] * t);
    // Fade-in is a rising cap on alpha: from 0 at a rate of 255, full alpha 127.5 is allowed after
    // half a second.
    const float ceiling = b.fadeInStart + b.fadeInRate * t;
    if (c.w > ceiling) c.w = ceiling;
    bool mirrored = false;
    if (colourMode) {
      // Five bits a channel with 16 meaning 1.0, so a tint spans 0 to 1.9375; the top bit mirrors
      // the texture.
      const uint16_t word = packet.colour[slot];
      c.x *= float(word & 0x1F) / 16.0f;
      c.y *= float((word >> 5) & 0x1F) / 16.0f;
      c.z *= float((word >> 10) & 0x1F) / 16.0f;
      mirrored = (word & 0x8000) != 0;
    }
    // Clamping comes before alphaScale, so a minimum alpha cannot hold up an emitter that is being
    // faded out.
    for (int k = 0; k < 4; ++k) {
      if (c[k] < colourMin[k]) c[k] = colourMin[k];
      if (c[k] > colourMax[k]) c[k] = colourMax[k];
    }
    if (alphaScale < 0.99f) c.w *= alphaScale;
    // RenderQuad doubles alpha into a byte, so anything below 0.5 would be written as 0.
    if (2.0f * c.w < 1.0f) continue;

    const EVec3 birth(state.position[0], state.position[1], state.position[2]);
    const EVec3 velocity(state.velocity[0], state.velocity[1], state.velocity[2]);
    const float fall = 1.0f + b.drag * t;
    const float fall2 = fall * fall;
    // The velocity beyond the drift covers a distance that levels off at dragReach: drag 1.5 at t
    // 1 gives 1 - 1/2.5^4 = 0.974 of it. With drag 0 the reach stays 0 and only the drift moves
    // the particle.
    const float reach = b.dragReach * (1.0f - 1.0f / (fall2 * fall2));
    const EVec3 position = birth + drift * t + (velocity - drift) * reach;

    // The angle freezes once the age passes spinTime. Before that the spin slows linearly,
    // reaching zero at 1 / (2 * spinDamping) and reversing beyond it.
    const float spinTime = t < b.spinTime ? t : float(b.spinTime);
    const float angle =
        (kRenderPi - state.rotation) + state.spin * spinTime * (1.0f - b.spinDamping * spinTime);

    float phase = 0.0f;
    if ((flagsA & kSeeded) != 0) {
      // The mantissa of the birth x becomes a float in [1, 2), giving a phase that needs no
      // storage and stays the same from frame to frame.
      const uint32_t bits = std::bit_cast<uint32_t>(state.position[0]);
      phase = b.phaseRange * std::bit_cast<float>(0x3F800000u | (bits & 0x007FFFFFu));
    }
    // uv holds the u range in x and y, and the v range in z and w.
    ParticleFrameRange(b.framesU, b.frameRateU, b.frameWidth, t + phase, quad.uv.x, quad.uv.y);
    ParticleFrameRange(b.framesV, b.frameRateV, b.frameHeight, t + phase, quad.uv.z, quad.uv.w);
    if (mirrored) {
      quad.uv.x = -quad.uv.x;
      quad.uv.y = -quad.uv.y;
    }
    RenderQuad(rc, quad, angle, c, size, position, b, basis);
    ++quad.index;
  }
  // RenderQuad has already submitted each full batch; after 65 quads one is left, 4 vertices.
  const int pending = quad.index % kBatchQuads;
  if (pending != 0) SubmitParticleBatch(rc, 4 * pending);
  if ((flagsB & kStencil) != 0) rc->Stencil(0, 0, 0);
}

// Writes one quad at the batch position given by quad.index and submits when it fills the last
// one. The caller must raise the index by one after each call and submit the remainder.
void FastParticleEmitter::RenderQuad(ERC* rc, FastParticleQuad& quad, float angle,
                                     const EVec4& colour, float size, const EVec3& position,
                                     const FastParticleParticleInitData& record,
                                     const EMat4& basis) {
  const float h = 0.5f * size * 0.99999994f;
  const int v0 = (4 * quad.index) % kBatchVertices;
  s_renderBufferIndex = v0;

  float alpha = 2.0f * colour.w;
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > 255.0f) alpha = 255.0f;
  const uint32_t word = ParticleChannelByte(colour.x) << 24 | ParticleChannelByte(colour.y) << 16 |
                        ParticleChannelByte(colour.z) << 8 | ParticleChannelByte(alpha);

  // Sine and cosine from one parabola per quarter turn of a 1024-step circle.
  const int32_t k = int32_t(angle * 1024.0f / 6.2831855f);
  // Masking also wraps negative angles: step -1 falls in quarter 0x300 at position 255.
  const int32_t quarter = k & 0x300;
  const float d = float(k & 0xFF) / 256.0f - 0.5f;
  const float e = std::bit_cast<float>(0x3F366AD4u) - std::bit_cast<float>(0x3F59AB50u) * d * d;
  // d is the offset from the middle of the quarter and e is symmetric about it, so adding and
  // subtracting d gives the rising sine and the falling cosine.
  const float s0 = e + d, c0 = e - d;
  float sn, cs;
  switch (quarter) {
    case 0x000:
      sn = s0, cs = c0;
      break;
    case 0x100:
      sn = c0, cs = -s0;
      break;
    case 0x200:
      sn = -s0, cs = -c0;
      break;
    default:
      sn = -c0, cs = s0;
      break;
  }
  const EVec3 right(basis[0].x, basis[0].y, basis[0].z);
  const EVec3 up(basis[1].x, basis[1].y, basis[1].z);
  const EVec3 r = right * cs + up * sn;
  const EVec3 u = right * -sn + up * cs;

  EVec3 centre = worldMatrix * position;
  // The pivot shifts along the rotated axes in half sizes, so an off-centre quad swings as it
  // spins: size 2 with pivotX 2 moves it by 1.
  centre += (r * (record.pivotX - 1.0f) + u * (record.pivotY - 1.0f)) * h;

  const EVec3 corners[4] = {centre + (r + u) * h, centre + (r - u) * h, centre - (r + u) * h,
                            centre + (u - r) * h};
  // The low u goes to the +r side and the high v to the +u side. The caller's angle is pi for
  // rotation 0, which turns that round to low u on the left.
  const EVec2 texCoords[4] = {EVec2(quad.uv.x, quad.uv.w), EVec2(quad.uv.x, quad.uv.z),
                              EVec2(quad.uv.y, quad.uv.z), EVec2(quad.uv.y, quad.uv.w)};
  for (int i = 0; i < 4; ++i) {
    s_vertArray[v0 + i].x = corners[i].x;
    s_vertArray[v0 + i].y = corners[i].y;
    s_vertArray[v0 + i].z = corners[i].z;
    s_texCoordArray[v0 + i] = texCoords[i];
    // Stored big-endian so that the bytes in memory run red, green, blue, alpha on any host.
    StoreBE32(&s_colorArray[v0 + i], word);
  }
  if (v0 == kBatchVertices - 4) SubmitParticleBatch(rc, kBatchVertices);
}

}  // namespace Effects
