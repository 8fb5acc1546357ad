/*
 * Draws a character model part by part in the pose of an animation controller. Both Render
 * overloads go through one shared routine that selects the shader, rebuilds the morphed geometry,
 * loads the node matrices and morph weights into the context, and then draws the parts.
 * RenderNoShader takes a shorter path with the same morph and matrix steps but no shader
 * selection, geometry mode or morph weights. Nothing is kept here between calls; the changes land
 * in the model and the render context.
 */
#include "game/world/instances/TukRenderer.h"

#include "engine/anim/EAnimController.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShader.h"
#include "game/level/EIStaticModel.h"
#include "game/ruq/RuqUtils.h"
#include "game/ruq/model/TukModelPVN6.h"

namespace {

// The static model of a part in render order when it is to be drawn (a model, drawn flag 4).
EIStaticModel* RendererDrawnPart(TukModelPVN6* model, unsigned int i, Character::eBodyPart& part) {
  part = model->GetBodyPartInRenderOrder(i);
  TukModelPart* p = model->GetTukModelPart(part);
  if (p == nullptr || p->GetModel() == nullptr) return nullptr;
  if (!p->GetModelFlag(TukModelPart::kDrawn)) return nullptr;
  return p->GetModel();
}

// The parts drawn with the controller's pose: the skinned parts blend by the node matrices the
// context holds; the controller is handed on so that parts bound to a node are not skipped.
void RendererDrawParts(ERC* rc, TukModelPVN6* model, const EIStaticModel** filter,
               const EAnimController& controller, bool noShader) {
  // The draw calls take a non-const controller pointer, while the callers hold a const reference.
  auto* c = const_cast<EAnimController*>(&controller);
  const int n = model->GetNumRenderableBodyParts();
  for (int i = 0; i < n; ++i) {
    Character::eBodyPart part;
    EIStaticModel* drawn = RendererDrawnPart(model, unsigned(i), part);
    if (drawn == nullptr) continue;
    // Compares pointers, so a null filter entry leaves its body part out: drawn is never null
    // here.
    if (filter != nullptr && filter[RuqUtils::GetBodyPartIndex(part)] != drawn) continue;
    if (noShader)
      drawn->DrawImmediateNoShader(rc, c);
    else
      drawn->DrawImmediate(rc, c);
  }
}

void RendererRenderWith(ERC* rc, TukModelPVN6* model, const EIStaticModel** filter,
                const EAnimController& controller, EShader* shader, const EMat4* matrices,
                unsigned int count, bool drawParts) {
  // This test comes before any change to the context, so a refused call leaves no geometry mode
  // enabled.
  if (rc == nullptr || model == nullptr || controller.GetExecutingTrack() == nullptr) return;
  if (shader != nullptr) shader->Select(rc, 0);
  TukRenderer::MorphParts(model);
  rc->EnableGeometryModes(TukRenderer::kSkinnedGeometryMode);
  // With null matrices or a zero count, the context keeps the matrices it already has.
  if (matrices != nullptr && count > 0) rc->ModelMatrices(matrices, int(count));
  const_cast<EAnimController&>(controller).SetVertexMorphWeights(rc);
  // With drawParts off, the morphs, matrices and weights above are still applied.
  if (drawParts) RendererDrawParts(rc, model, filter, controller, false);
  rc->DisableGeometryModes(TukRenderer::kSkinnedGeometryMode);
}

}  // namespace

void TukRenderer::Render(ERC* rc, TukModelPVN6* model, const EAnimController& controller,
                         EShader* shader, const EMat4* matrices, unsigned int count,
                         bool drawParts, bool) {
  RendererRenderWith(rc, model, nullptr, controller, shader, matrices, count, drawParts);
}

void TukRenderer::Render(ERC* rc, TukModelPVN6* model, const EIStaticModel** parts,
                         const EAnimController& controller, EShader* shader,
                         const EMat4* matrices, unsigned int count) {
  // A null filter means "no restriction" in the shared routine, so passing it on would draw the
  // whole model.
  if (parts == nullptr) return;
  RendererRenderWith(rc, model, parts, controller, shader, matrices, count, true);
}

void TukRenderer::RenderNoShader(ERC* rc, TukModelPVN6* model, const EAnimController& controller,
                                 EShader*, EMat4* matrices, unsigned int count) {
  // Unlike Render, this does not ask for an executing track.
  if (rc == nullptr || model == nullptr) return;
  MorphParts(model);
  if (matrices != nullptr && count > 0) rc->ModelMatrices(matrices, int(count));
  RendererDrawParts(rc, model, nullptr, controller, true);
}

void TukRenderer::MorphParts(TukModelPVN6* model) {
  if (model == nullptr) return;
  // The end part is inclusive. Parts are morphed whatever their drawn flag or the caller's filter.
  for (int part = model->GetBodyPartStart(); part <= model->GetBodyPartEnd(); ++part) {
    TukModelPart* p = model->GetTukModelPart(Character::eBodyPart(part));
    ERModel* engine = p != nullptr ? p->GetEngineModel() : nullptr;
    if (engine == nullptr) continue;
    // The reset drops the previous call's morph before the targets are applied, and the display
    // lists come last because they are built from the result.
    engine->ResetStripsMorph();
    engine->ApplyMorphTargetsToStripsMorph();
    engine->BuildDisplayListStripsMorph();
  }
}
