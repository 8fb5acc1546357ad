// The creation room: the edited persons stand in a small room of their own with a mirror, under
// studio lights or the room's own lights, and the camera glides between preset views as the player
// moves between the panels of the creation screens, with the room's ambient score playing. The scene
// listens to the creation mediator's focus changes and hands out the persons' positions.
// RuqSceneDefault is the one concrete room; the creation views create, update and draw it.
#pragma once

#include <memory>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "game/level/WorldLighting.h"
#include "game/ruq/RuqListener.h"
#include "game/simulator/persons/GameTime.h"

class AmbientScorePlayer;
class E3DWindow;
class EMirrorPortal;
class ERC;
class ERLevel;

class RuqScene : public RuqListener {
 public:
  static constexpr int kNumViews = 27;
  static constexpr int kNumFamilyPositions = 6;
  // Six floats a view: camera position x, y, z and target x, y, z.
  static const float m_cameraAngles[kNumViews][6];
  static const float m_altCameraAngles[kNumViews][6];
  static const EVec3 kTukPosDefault;
  static const EVec3 kPosTukCAR[kNumFamilyPositions];
  static const float kRotationTukCAR[kNumFamilyPositions];
  static const EVec3 kListenerDir;
  // Controller commands that blend to the alternative view and back.
  static constexpr uint32_t kCmdAltViewIn = 71;
  static constexpr uint32_t kCmdAltViewOut = 72;

  RuqScene();
  ~RuqScene() override;

  void Init();
  void SetProjectionParams(float fieldOfView, float nearPlane, float farPlane);
  void InitCamera(unsigned int view);
  void RepositionCamera(unsigned int view, float duration, float delay);
  bool IsCameraMoving() const { return m_moveParam < 1.0f && m_moveDelay <= 0.0f; }
  void UpdateCamera(float dt);
  void SetUpWindow(ERC* rc);
  unsigned int GetCameraAngleIndex(int uiFocus) const;
  E3DWindow* Get3DWindow() const { return m_window.get(); }

  void HandleEventChangeFocus(const RuqEventChangeFocus& event) override;

  virtual void Update(float dt);
  virtual void Draw(ERC* rc);
  virtual void ApplyLighting(ERC* rc, const EVec3& position, bool fixed);
  virtual void Reload() = 0;
  virtual bool GetObjectPosition(unsigned int slot, EVec3& position, float& rotation);
  virtual void GetTukOrient(unsigned int slot, EMat4& orient);
  virtual unsigned int GetPropBoneForTuk(unsigned int slot) { return (void)slot, 0u; }
  virtual void DrawRoom(ERC* rc, const EMat4& matrix) { (void)rc, (void)matrix; }
  virtual int GetRoomID() = 0;
  virtual const char* GetAmbientScoreName() = 0;
  virtual bool GetMirrorCorners(EVec3* corners) = 0;
  virtual const char* GetSceneName() = 0;
  virtual unsigned int GetRoomModelId() = 0;
  virtual void DoFirstUpdate() {}

  // The camera now, for the views and tests.
  const EVec3& GetCameraPosition() const { return m_cameraPos; }
  const EVec3& GetCameraTarget() const { return m_cameraTarget; }
  unsigned int GetCameraView() const { return m_cameraView; }
  unsigned int GetPreviousCameraView() const { return m_prevCameraView; }
  float GetMoveParam() const { return m_moveParam; }
  float GetMoveDelay() const { return m_moveDelay; }
  float GetAltBlend() const { return m_altBlend; }
  float GetFieldOfView() const { return m_fieldOfView; }
  float GetNearPlane() const { return m_nearPlane; }
  float GetFarPlane() const { return m_farPlane; }
  AmbientScorePlayer* GetAmbientScore() const { return m_ambientScore.get(); }
  ERLevel* GetRoomLevel() const { return m_roomLevel; }
  WorldLighting* GetWorldLighting() const { return m_worldLighting.get(); }
  const GameTime& GetSceneTime() const { return m_sceneTime; }

 protected:
  std::unique_ptr<WorldLighting> m_worldLighting;
  ERLevel* m_roomLevel = nullptr;
  EVec3 m_cameraPos{0.0f, 0.0f, 0.0f};
  EVec3 m_cameraTarget{0.0f, 0.0f, 0.0f};
  float m_moveParam = 1.0f;
  float m_moveDelay = 0.0f;
  float m_altBlend = 0.0f;
  unsigned int m_cameraView = 1;
  unsigned int m_prevCameraView = 1;
  float m_fieldOfView = 45.0f;
  std::unique_ptr<AmbientScorePlayer> m_ambientScore;
  GameTime m_sceneTime;
  int m_unusedWord = 1;
  bool m_firstUpdateDone = false;
  EVec3 m_moveStartPos{0.0f, 0.0f, 0.0f};
  EVec3 m_moveEndPos{0.0f, 0.0f, 0.0f};
  EVec3 m_altPos{0.0f, 0.0f, 0.0f};
  EVec3 m_altTarget{0.0f, 0.0f, 0.0f};
  EVec3 m_moveStartTarget{0.0f, 0.0f, 0.0f};
  EVec3 m_moveEndTarget{0.0f, 0.0f, 0.0f};
  float m_moveDuration = 0.0f;
  float m_nearPlane = 0.1f;
  float m_farPlane = 50.0f;
  std::unique_ptr<E3DWindow> m_window;
};

class RuqSceneDefault : public RuqScene {
 public:
  static const EVec3 kMirrorClothingCorners[4];

  RuqSceneDefault();
  ~RuqSceneDefault() override;

  void Reload() override;
  void GetTukOrient(unsigned int slot, EMat4& orient) override;
  void DrawRoom(ERC* rc, const EMat4& matrix) override;
  int GetRoomID() override { return 0; }
  const char* GetAmbientScoreName() override { return "scoreRUQ"; }
  bool GetMirrorCorners(EVec3* corners) override;
  const char* GetSceneName() override { return "default"; }
  unsigned int GetRoomModelId() override;
  void DoFirstUpdate() override;
  EMirrorPortal* GetMirrorPortal() const { return m_mirrorPortal.get(); }
  void SetMirrorProjectionParams(float fieldOfView, float nearPlane, float farPlane);

 private:
  void ReleaseRoom();
  std::unique_ptr<EMirrorPortal> m_mirrorPortal;
};

// The developer aid that mirrors the scene camera; one for the whole run.
class RuqTweakTool {
 public:
  void SetCamera(const EVec3& position, const EVec3& target) {
    m_cameraPos = position;
    m_cameraTarget = target;
  }
  void GetCamera(EVec3& position, EVec3& target) const {
    position = m_cameraPos;
    target = m_cameraTarget;
  }

 private:
  EVec3 m_cameraPos{0.0f, 0.0f, 0.0f};
  EVec3 m_cameraTarget{0.0f, 0.0f, 0.0f};
  float m_tuning[8] = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 0.0f, 0.75f, 2.0f};
};

extern RuqTweakTool _gRuqTweakTool;
