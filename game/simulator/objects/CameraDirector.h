// The camera's director: framing, letterbox and camera moves of live mode. The simulation drives it
// (object scripts cut and blend the camera, a tick letterboxes), so its state lives beside the objects.
// PENDING(CameraDirector): the camera moves themselves (cuts, blends, animations, the game camera's
// return); until then the director keeps the state those moves leave it in: a cut or blend takes
// control and holds the shot; a camera animation locks it until released; a release or a blend back
// gives control back to the game camera at once.
#pragma once

#include <cstdint>

class EMat4;
class FrameEffectsManager;

class CameraDirector {
 public:
  // The director's states.
  enum State { kNotInControl, kInControl, kHold, kLocked };

  virtual ~CameraDirector() = default;

  static CameraDirector* GetInstance() {
    static CameraDirector s_director;
    return &s_director;
  }
  void LetterBox(bool on) { m_letterBox = on; }
  bool IsLetterBoxed() const { return m_letterBox; }
  // Asks the HUD to hide (1) or not (0); the director itself only ever clears it.
  void ForceDisableHud(bool on) { m_forceDisableHud = on ? 1 : 0; }
  bool IsForceDisableHud() const { return m_forceDisableHud != 0; }

  virtual State GetState() const { return m_state; }
  bool IsInControl() const { return GetState() != kNotInControl; }
  bool IsInHoldState() const { return GetState() == kHold; }
  bool IsLocked() const { return GetState() == kLocked; }

  // Cancelling by the player.
  virtual void CancelEnable() { m_cancelEnabled = true; }
  virtual void CancelDisable() { m_cancelEnabled = false; }
  virtual bool IsCancelTriggered() const { return false; }
  bool IsCancelEnabled() const { return m_cancelEnabled; }

  // The camera the director moves (not owned), and the dummy (none) it follows with the reference
  // matrix.
  virtual void RegisterCurrentCamera(void* camera, bool flag) {
    m_camera = camera;
    (void)flag;
  }
  virtual void AttachDummy(void* dummy, const EMat4* reference) {
    m_dummy = dummy;
    (void)reference;
  }
  // Cuts and blends to the dummy, or into a camera animation (0 none).
  virtual void SetCameraCut(void* dummy) {
    (void)dummy;
    m_state = kHold;
  }
  virtual void SetCameraCutAnim(uint32_t animation) {
    m_animation = animation;
    m_state = kHold;
  }
  virtual void SetCameraInterp(void* dummy, float time, int type) {
    (void)dummy, (void)time, (void)type;
    m_state = kHold;
  }
  virtual void SetCameraInterpAnim(uint32_t animation, float time, int type, float delay,
                                   bool flag) {
    (void)time, (void)type, (void)delay, (void)flag;
    m_animation = animation;
    m_state = kHold;
  }
  virtual void ReleaseToGameCamera() { m_state = kNotInControl; }
  virtual void InterpToGameCamera(float time, int type) {
    (void)time, (void)type;
    m_state = kNotInControl;
  }
  // Plays the camera animation; the director is locked until it is released.
  virtual void StartAnim(uint32_t animation, bool objectMode, bool flag) {
    (void)objectMode, (void)flag;
    m_animation = animation;
    m_state = kLocked;
  }

  void* GetCamera() const { return m_camera; }
  void* GetDummy() const { return m_dummy; }
  uint32_t GetAnimation() const { return m_animation; }
  // The full-screen effects (blur, bloom, depth of field) over the director's camera; not owned,
  // null when none were made.
  FrameEffectsManager* GetFrameEffectsManager() const { return m_frameEffects; }
  void SetFrameEffectsManager(FrameEffectsManager* effects) { m_frameEffects = effects; }

  // Live mode's intro flight: the director locked (or not) against other moves, enabled or
  // disabled, told whether the intro plays, put into its hold state, reset to rest.
  void SetLockState(bool locked) { m_state = locked ? kLocked : kNotInControl; }
  void Enable() { m_enabled = true; }
  void Disable() { m_enabled = false; }
  bool IsEnabled() const { return m_enabled; }
  void SetIntroPlaying(bool playing) { m_introPlaying = playing; }
  bool IsIntroPlaying() const { return m_introPlaying; }
  void SetHoldState(float seconds) {
    (void)seconds;
    m_state = kHold;
  }
  // Back to rest: not in control, no letterbox, the intro not playing, the HUD not forced off.
  void Reset() {
    m_state = kNotInControl;
    m_letterBox = false;
    m_forceDisableHud = 0;
    m_introPlaying = false;
  }
  // PENDING(CameraDirector): the frame of the camera moves; counted for now.
  void Update() { ++m_updates; }
  uint32_t GetUpdateCount() const { return m_updates; }

 protected:
  State m_state = kNotInControl;

 private:
  bool m_letterBox = false;
  int32_t m_forceDisableHud = 0;
  bool m_cancelEnabled = false;
  void* m_camera = nullptr;
  void* m_dummy = nullptr;
  uint32_t m_animation = 0;
  bool m_enabled = true;
  bool m_introPlaying = false;
  uint32_t m_updates = 0;
  FrameEffectsManager* m_frameEffects = nullptr;
};
