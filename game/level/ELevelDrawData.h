// The draw state of one level pass: the render context and camera window of the frame, and the
// values last sent, so that repeated state changes are skipped.
#pragma once

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"

class EAnimController;
class ERC;
class E3DWindow;

class ELevelDrawData {
 public:
  ELevelDrawData();

  // The frame's context and camera window; the eye is the window's look position (the origin
  // without a window). The frame's main light direction is lowered by 0.4 and normalised; the
  // outside shadow view matrix projects along it onto the ground, then through the window's
  // look-at matrix. The values last sent are forgotten.
  void Setup(ERC* rc, E3DWindow* window, const EVec3& lightDirection = EVec3(0.0f, 0.0f, 1.0f));
  const EVec3& GetLightDirection() const { return m_lightDirection; }
  ERC* GetRenderContext() const { return m_rc; }
  E3DWindow* GetWindow() const { return m_window; }
  const EVec3& GetEye() const { return m_eye; }
  // Forgets the shader the shader system selected last: the next selection is sent again.
  void DirtyShader();

  // Sends the model matrix unless it is the one sent last.
  void SetModelMatrix(const EMat4* m);
  // Sends the matrix whatever was sent before.
  void ForceModelMatrix(const EMat4* m);
  // The next model matrix (and animation controller) is sent whatever it is.
  void ForgetModelMatrix() {
    m_modelMatrix = nullptr;
    m_animController = nullptr;
  }
  // Makes the controller's node matrices (its node count of them) the model matrices, unless the
  // controller is the one sent last: as a model-matrix list when `inDisplayLists` is set (the
  // display lists load them), else as model matrices. The current model matrix is forgotten. A
  // controller without node matrices sends nothing.
  void AnimController(EAnimController* controller, int inDisplayLists);
  EAnimController* GetCurrentAnimController() const { return m_animController; }
  // The light set sent last; the same set is not sent again unless forced.
  void SetLights(const ELights* lights, bool force = false);
  void ForgetLights() { m_lights = nullptr; }
  // Sends the view matrix unless it is the one sent last.
  void SetViewMatrix(const EMat4* m);
  // The matrix counts as the one sent last without being sent: the shadow pass marks the outside
  // shadow view so, so that a caster outdoors, which asks for that view, keeps the light's view
  // while the map is drawn.
  void SetCurrentViewMatrix(const EMat4* m) { m_viewMatrix = m; }
  const EMat4* GetCurrentViewMatrix() const { return m_viewMatrix; }
  // The next view matrix is sent whatever it is (a draw set its own).
  void ForgetViewMatrix() { m_viewMatrix = nullptr; }

  const EMat4& GetIdentityMatrix() const { return m_identity; }
  // Deferred pieces go to the order table only while sorting is on (the default).
  bool IsSortingEnabled() const { return m_sorting; }
  bool IsSortEnabled() const { return m_sorting; }
  void SetSortingEnabled(bool on) { m_sorting = on; }
  // The ground shadow's view matrix outdoors (lighting group 0), set by the shadow pass.
  const EMat4& GetOutsideShadowViewMatrix() const { return m_outsideShadowView; }
  void SetOutsideShadowViewMatrix(const EMat4& m) { m_outsideShadowView = m; }
  // The sky domes' light set and the outer lots' light set: the world lighting's sky lights and its
  // light grid's outer-lot lights once the level has a world lighting (SetLightSources); until
  // then a full white ambient light for both.
  const ELights* GetSkyLights() const { return m_skySource != nullptr ? m_skySource : &m_skyLights; }
  const ELights* GetOuterLotLights() const {
    return m_outerLotSource != nullptr ? m_outerLotSource : &m_skyLights;
  }
  // Null sets go back to the white light.
  void SetLightSources(const ELights* sky, const ELights* outerLot) {
    m_skySource = sky;
    m_outerLotSource = outerLot;
  }

 private:
  ERC* m_rc = nullptr;
  E3DWindow* m_window = nullptr;
  EVec3 m_eye{0.0f, 0.0f, 0.0f};
  EVec3 m_lightDirection{0.0f, 0.0f, 1.0f};
  const EMat4* m_modelMatrix = nullptr;
  EAnimController* m_animController = nullptr;
  const ELights* m_lights = nullptr;
  const EMat4* m_viewMatrix = nullptr;
  bool m_sorting = true;
  EMat4 m_identity;
  EMat4 m_outsideShadowView;
  ELights m_skyLights;
  const ELights* m_skySource = nullptr;
  const ELights* m_outerLotSource = nullptr;
};
