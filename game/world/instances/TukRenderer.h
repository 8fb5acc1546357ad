// The shared drawing routine of an animated character model: the person render instance, the
// cached renderers and the head draw a TukModelPVN6 through it with the node matrices of the
// person's animation controller. It keeps no state.
#pragma once

class EAnimController;
class EIStaticModel;
class EMat4;
class ERC;
class EShader;
class TukModelPVN6;

class TukRenderer {
 public:
  // The geometry mode under which the parts' vertices are blended by the node matrices.
  static constexpr unsigned kSkinnedGeometryMode = 0x20000;

  // Draws the model's parts (in render order, those with a static model that are drawn, model
  // flag 4) with the controller's pose. Nothing while the controller has no executing track.
  // `drawParts` off draws nothing of the parts; every caller passes true for both flags.
  static void Render(ERC* rc, TukModelPVN6* model, const EAnimController& controller,
                     EShader* shader, const EMat4* matrices, unsigned int count, bool drawParts,
                     bool final);
  // The same, restricted to the body parts whose entry of `parts` (indexed by the body part's
  // index) is the very static model the character model holds for that body part.
  static void Render(ERC* rc, TukModelPVN6* model, const EIStaticModel** parts,
                     const EAnimController& controller, EShader* shader, const EMat4* matrices,
                     unsigned int count);
  // The geometry only, whatever the tracks.
  static void RenderNoShader(ERC* rc, TukModelPVN6* model, const EAnimController& controller,
                             EShader* shader, EMat4* matrices, unsigned int count);
  // Every part with a loaded model: its morphs reset, the morph targets applied and its morphed
  // display lists rebuilt.
  static void MorphParts(TukModelPVN6* model);
};
