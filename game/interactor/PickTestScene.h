// What the pick tests draw: flat white quads in models of the "PICKFLAT" shader, and the console
// renderer started afresh for a scene drawn through the software GPU; a block model and a render
// instance placed by its draw matrix.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EVec3.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceManager.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/ModelWriter.h"

namespace InteractorModule {

// A flat white quad of the four corners, as one strip.
inline ModelStrip PickQuad(const EVec3& a, const EVec3& b, const EVec3& c, const EVec3& d) {
  ModelStrip s;
  for (const EVec3& p : {a, b, c, d}) {
    s.positions.insert(s.positions.end(), {p.x, p.y, p.z, 1.0f});
    s.colours.insert(s.colours.end(), {255, 255, 255, 255});
  }
  return s;
}

// A model of the quads in vertex colours under "PICKFLAT"; with a box (min x, y, z, max x, y, z)
// both its boxes are that one.
inline std::vector<uint8_t> PickFlatModel(const std::vector<ModelStrip>& quads, const float* box,
                                          float sphereRadius) {
  ModelStripSet set;
  set.flags = 0x004;  // vertex colours
  set.shaderId = EResourceManager::CalcId("PICKFLAT");
  set.strips = quads;
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile m;
  m.subModels = {sub};
  if (box != nullptr) {
    for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  }
  m.boundSphere[3] = sphereRadius;
  return WriteModelFile(m);
}

// A box of 1 x 1 x 1 standing on its origin: four sides and the top.
inline std::vector<uint8_t> PickBlockModel() {
  const float l = -0.5f, h = 0.5f;
  const std::vector<ModelStrip> sides = {
      PickQuad(EVec3(l, l, 0), EVec3(h, l, 0), EVec3(l, l, 1), EVec3(h, l, 1)),
      PickQuad(EVec3(h, l, 0), EVec3(h, h, 0), EVec3(h, l, 1), EVec3(h, h, 1)),
      PickQuad(EVec3(h, h, 0), EVec3(l, h, 0), EVec3(h, h, 1), EVec3(l, h, 1)),
      PickQuad(EVec3(l, h, 0), EVec3(l, l, 0), EVec3(l, h, 1), EVec3(l, l, 1)),
      PickQuad(EVec3(l, l, 1), EVec3(h, l, 1), EVec3(l, h, 1), EVec3(h, h, 1)),
  };
  return PickFlatModel(sides, nullptr, 1.0f);
}

// A plumb bob model: one quad in a box of 1 x 1 x 1 standing on its origin.
inline std::vector<uint8_t> BoxedPlumbBob() {
  const float box[6] = {-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f};
  return PickFlatModel({PickQuad(EVec3(-0.5f, 0, 0), EVec3(0.5f, 0, 0), EVec3(-0.5f, 0, 1),
                                 EVec3(0.5f, 0, 1))},
                       box, 1.0f);
}

// An object's render instance placed by a draw matrix of scale and translation.
class PickPlacedInstance : public ITuksObjectModel {
 public:
  void Place(const EVec3& at, const EVec3& scale) {
    m_drawMatrix.Id();
    m_drawMatrix[0].x = scale.x;
    m_drawMatrix[1].y = scale.y;
    m_drawMatrix[2].z = scale.z;
    m_drawMatrix[3] = EVec4(at.x, at.y, at.z, 1.0f);
  }
};

// The software GPU and the console renderer's vertex formats and state, as at start.
inline void StartPickRenderer() {
  GXHostReset();
  _ngcRenderer.InitGXVertexFormats();
  _ngcRenderer.ResetExecutionState();
}

}  // namespace InteractorModule
