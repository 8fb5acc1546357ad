// What the simulation and the person's animator know of a person's render instance. The world
// keeps the instance itself (ETuk, a level model in game/world/instances); the persons' library
// reaches it only through this interface. The defaults here keep the least state (whether the
// person is drawn, the model handed in, the commands queued), which is what a person without the
// world's instance (the simulation's own tests) needs.
#pragma once

#include <cstdint>

class EBoundSphere;
class EMat4;
class TukModelPVN6;

class IBaseETuk {
 public:
  virtual ~IBaseETuk() = default;

  // Whether the person is to be drawn (the render instance also honours the person's
  // invisibility).
  virtual void DrawTuk(bool on) { m_draw = on; }
  virtual bool IsDrawn() const { return m_draw; }

  // Runs a queued command on the resource loader thread: 0 builds the model, 1 changes the
  // clothing; any other command does nothing.
  virtual void tProcessCommand(unsigned int command) {}
  // The person's character model, owned by the instance; null until it is built and for a
  // service person.
  virtual TukModelPVN6* GetTukModel() const { return m_model; }
  void SetTukModel(TukModelPVN6* model) { m_model = model; }

  // The clothing change: asked for (the change starts on a later frame), marked by the animator,
  // and ended at once when the game quits to the main menu (false when a change had to be
  // completed).
  virtual void UpdateTukModel() {}
  virtual bool GetIsChangingOutfit() const { return false; }
  virtual void SetIsChangingOutfit(bool on) {}
  virtual void SetDontDrawCurtainWhenChangingSkin(bool on) {}
  virtual bool AbortClothingChange() { return true; }
  // A loader command or the first build is outstanding.
  virtual bool HasQueuedOperation() const { return m_pendingCommands > 0; }
  virtual bool GetTukIsHidden() const { return false; }
  // Whether the person's model is built (always, without the world's instance).
  virtual bool GetIsModelLoaded() const { return true; }
  // Renders the person's portrait into its selector's thumbnail (nothing without a model).
  virtual void CreateThumbnail() {}
  virtual void SetTukIsHidden(bool on) { (void)on; }
  // The censor pass's level: 2 while a censor flag is set, 1 otherwise.
  virtual void SetCensorLevel(int level) { m_censorLevel = level; }
  int GetCensorLevel() const { return m_censorLevel; }
  // Whether the instance's own frame update runs the person's animator (a render instance in a
  // level does); the frame's other animator updates leave such a person alone.
  virtual bool RunsAnimator() const { return false; }
  // Whether the animator places the character this frame: the instance is in a level and its
  // model is loaded. The animator then builds the model matrix, decides whether the pose is
  // computed and hands the placement over with PlaceCharacter.
  virtual bool IsCharacterPlaceable() const { return false; }
  // The character model's scale (1 without a model).
  virtual float GetCharacterScale() const { return 1.0f; }
  // The animator's placement: the model matrix becomes the instance's orientation and the
  // instance's bounds follow it (`sphere` is the controller's visibility sphere under the matrix);
  // with `shadowBounds` (a visible person) the shadow's bounds are the box round three times the
  // instance's sphere, from the ground (z 0) to 1.
  virtual void PlaceCharacter(const EMat4& transform, const EBoundSphere& sphere, bool shadowBounds) {
    (void)transform, (void)sphere, (void)shadowBounds;
  }

  // Commands queued through the person data manager and not yet run (raised and lowered by it,
  // under its lock; read without it).
  int16_t m_pendingCommands = 0;

 protected:
  int m_censorLevel = 1;

 private:
  bool m_draw = true;
  TukModelPVN6* m_model = nullptr;
};
