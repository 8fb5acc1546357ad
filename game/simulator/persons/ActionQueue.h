// A person's action queue: a ring of twelve interactions held by value, the head being the one that
// runs. The selected person's visible actions are mirrored to the HUD's upper-left action display.
// Beside it, the two small records a person saves with its queue: MotiveInc (a timed commodity
// change) and ObjectRecord (an entry of the person's stack of object trees).
#pragma once

#include <cstdint>
#include <vector>

#include "base/Queue.h"
#include "game/simulator/persons/Interaction.h"

class BString2;
class ReconBuffer;
class cXObject;

// What the action queue needs of the HUD, which lives above the simulation: the UI layer installs
// it (SetActionQueueHUD); without it the queue's HUD calls do nothing.
class ActionQueueHUD {
 public:
  virtual ~ActionQueueHUD() = default;
  // The game's HUD screen exists.
  virtual bool HUDScreenExists() = 0;
  // The in-game screen arbiter has its upper-left action screen.
  virtual bool HasActionScreen() = 0;
  // The icon of a queued interaction (its custom queue icon when it uses one, else its icon
  // object's icon), 0 for none; the service releases any shader reference the look-up took.
  virtual uint32_t GetShaderForActionQueue(const Interaction& action) = 0;
  // The upper-left action screen: an action starts (taken only while it shows none) or ends; the
  // relationship meter is shown or hidden.
  virtual void ActionStart(uint32_t icon, bool showSlidingBar, bool showIconProgress) = 0;
  virtual void ActionEnd() = 0;
  virtual void ShowRelation(bool show, cXObject* other, bool immediately) = 0;
  // The running action's sliding bar and progress display, for the selected person.
  virtual void ShowActionSlider(bool show) {}
  virtual void ShowActionProgressBar(bool show) {}
  // A person is cleaned up: a relationship shown with it goes.
  virtual void NotifyTukDeletion(const cXObject* person) {}
  // The socialising relationship changed.
  virtual void NotifyRelationChanged() {}
};
void SetActionQueueHUD(ActionQueueHUD* hud);
ActionQueueHUD* GetActionQueueHUD();

class ActionQueue : public Queue<Interaction, 12> {
 public:
  static constexpr unsigned kCapacity = 12;

  ActionQueue() = default;

  Interaction& PeekNC(unsigned i) { return Peek(i); }
  bool Enqueue(const Interaction& action) { return Insert(action, Count()); }
  // The ring's insert; the record entering gets a unique ID when it has none and is shown.
  bool Insert(const Interaction& action, unsigned i);
  // Removes record i; when the visible head leaves and the next record is a continuation, that
  // record is unhidden and shown.
  bool Remove(unsigned i);
  // A record with an icon object and not hidden; a continuation only while it is the head.
  bool IsVisibleAction(const Interaction& action) const;
  // The visible records, a run sharing one unique ID counting once.
  int CountVisible() const;
  bool SetActionText(const BString2& text, unsigned i);
  bool SetIconObject(cXObject* object, unsigned i);
  bool UpdateAction(unsigned i);
  void AddActionToHUD(int i);
  void RemoveActionFromHUD(int i);
  void DisableHUDAccess() { m_hudBlocked = true; }
  // Changes nothing: the block is lifted by the first AddActionToHUD once the HUD screen exists.
  void EnableHUDAccess() {}
  bool IsHUDBlocked() const { return m_hudBlocked; }
  void SendAllActionsToTukSwitcher();

 private:
  bool m_hudBlocked = true;
};

// A timed commodity change of a person: the change per simulation tick and the value it runs
// towards. A person keeps at most kMaxPerPerson.
struct MotiveInc {
  static constexpr int kMaxPerPerson = 16;
  uint32_t kind = 0;
  float rate = 0.0f;
  float limit = 0.0f;
  void DoStream(ReconBuffer* stream, int version);
};

// An entry of a person's stack of object trees: the object whose tree the person entered, the
// person's tree-stack size then, and whether the running action's icon follows the object.
struct ObjectRecord {
  cXObject* object = nullptr;
  int32_t stackLevel = 0;
  bool setIcon = false;
  void DoStream(ReconBuffer* stream, int version);
};

// A 32-bit count, then each element. Reading sizes the vector to the count first; a count the data
// cannot hold, a negative one or one above the records' limit fails the stream.
void DoContainerStream(std::vector<MotiveInc>& records, ReconBuffer* stream, int version);
void DoContainerStream(std::vector<ObjectRecord>& records, ReconBuffer* stream, int version);
