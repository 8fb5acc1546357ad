// The picture of a boot screen as the user interface builds it: a native UI wrapper holding one
// background pane (no icon item, one text item) whose background shader is the screen's picture
// and whose alpha is the screen's fade opacity, together with the fader that times the fades. The
// boot screens (health-and-safety notice, nunchuk notice) get one from the screens' hook
// (StateMachineScreens::createBootScreenPane) and delete it when they shut down.
//
// Fader: FadeActivate leaves only the active flag set; FadeIn and FadeOut start a fade of the
// given length; FadeUpdate counts it down and, at its end, turns fading-in into faded-in or
// fading-out into faded-out, which the next FadeUpdate clears again (each is seen for one update).
// The opacity rises 0 to 1 while fading in, falls 1 to 0 while fading out, is 1 when faded in and
// 0 otherwise.
#pragma once

class ERC;
class ERShader;

class BootScreenPane {
 public:
  virtual ~BootScreenPane() = default;

  // Resets the wrapper and switches the pane's drawing on.
  virtual void Reset() = 0;
  virtual void SetPicture(ERShader* shader) = 0;
  virtual ERShader* GetPicture() const = 0;
  virtual void SetAlpha(float alpha) = 0;
  virtual float GetAlpha() const = 0;
  // The wrapper's draw: the picture over the whole screen at the pane's alpha.
  virtual void Draw(ERC* rc) = 0;

  virtual void FadeActivate() = 0;
  virtual void FadeDeactivate() = 0;
  virtual void FadeIn(float seconds) = 0;
  virtual void FadeOut(float seconds) = 0;
  virtual void FadeUpdate(float dt) = 0;
  virtual bool IsFadeActive() const = 0;
  virtual bool IsFadingIn() const = 0;
  virtual bool IsFadedIn() const = 0;
  virtual bool IsFadingOut() const = 0;
  virtual bool IsFadedOut() const = 0;
  virtual float GetFadeOpacity() const = 0;
};
