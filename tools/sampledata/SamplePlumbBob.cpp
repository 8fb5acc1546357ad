/*
 * Builds a double pyramid standing on its lower tip at the origin, and the one shader it is drawn
 * with. AddResources appends the same mesh under two model names, then the shader, to whatever the
 * caller's list already holds. Mesh and shader are tied together only by kShaderName, which gives
 * the id in the mesh, the shader's own name and its resource entry.
 */
#include "tools/sampledata/SamplePlumbBob.h"

#include <array>

#include "engine/resource/EResourceManager.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace SamplePlumbBob {

namespace {

constexpr uint32_t kStripColours = 0x004;  // the strips carry vertex colours
constexpr uint32_t kDefaultSortGroup = 0x2000;

}  // namespace

std::vector<uint8_t> Model(const char* name) {
  const float mid = 0.5f * kHeight, w = kHalfWidth;
  const std::array<float, 3> foot{0.0f, 0.0f, 0.0f}, crown{0.0f, 0.0f, kHeight};
  const std::array<std::array<float, 3>, 4> girdle{
      {{w, 0.0f, mid}, {0.0f, w, mid}, {-w, 0.0f, mid}, {0.0f, -w, mid}}};
  ModelStripSet set;
  // This flag goes with the colours pushed below: one RGBA value for each position, so the two
  // arrays must stay in step.
  set.flags = kStripColours;
  set.shaderId = EResourceManager::CalcId(kShaderName);
  // Eight facets, each a strip of one triangle in both windings, so that no facet is culled
  // whichever way the camera looks.
  for (size_t i = 0; i < girdle.size(); ++i) {
    const std::array<float, 3>& a = girdle[i];
    // The remainder closes the ring: for i = 3 the next corner is (3 + 1) % 4 = 0.
    const std::array<float, 3>& b = girdle[(i + 1) % girdle.size()];
    for (const std::array<float, 3>& point : {crown, foot}) {
      for (const std::array<const std::array<float, 3>*, 3>& order :
           {std::array<const std::array<float, 3>*, 3>{&a, &b, &point},
            std::array<const std::array<float, 3>*, 3>{&b, &a, &point}}) {
        ModelStrip strip;
        for (const std::array<float, 3>* v : order) {
          strip.positions.insert(strip.positions.end(), {(*v)[0], (*v)[1], (*v)[2], 1.0f});
          strip.colours.insert(strip.colours.end(), {255, 255, 255, 255});
        }
        // Ends as 4 sides x 2 tips x 2 windings = 16 strips of three vertices.
        set.strips.push_back(strip);
      }
    }
  }
  ModelFile model;
  model.name = name;
  ModelSubModel sub;
  sub.stripSets = {set};
  model.subModels = {sub};
  // Follows the corner positions above, with z starting at 0 because the foot is the origin;
  // change them together.
  const float box[6] = {-w, -w, 0.0f, w, w, kHeight};
  for (int i = 0; i < 6; ++i) model.boundBox[i] = model.secondBoundBox[i] = box[i];
  model.boundSphere[2] = mid;
  model.boundSphere[3] = mid;
  return WriteModelFile(model);
}

std::vector<uint8_t> Shader() {
  ShaderFile shader;
  shader.name = kShaderName;
  shader.surfaceFlags = kDefaultSortGroup;
  for (int i = 0; i < 4; ++i) shader.colour0[i] = shader.colour1[i] = 1.0f;
  return WriteShaderFile(shader);
}

void AddResources(std::vector<SampleResource>* out) {
  out->push_back({"models", kModelName, Model()});
  out->push_back({"models", kSelectorModelName, Model(kSelectorModelName)});
  out->push_back({"shaders", kShaderName, Shader()});
}

}  // namespace SamplePlumbBob
