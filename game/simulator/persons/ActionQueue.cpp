/*
 * Edits a person's queue and keeps the HUD's action display in step with it. Insert, Remove,
 * SetIconObject and UpdateAction pass through AddActionToHUD or RemoveActionFromHUD, which drop
 * the call while the queue is blocked, when no HUD is installed or when the action's person is not
 * selected. Both read the record from the queue, so it must be in place when they run. The rest
 * streams the two small record types, checking a count before sizing a vector by it.
 */
#include "game/simulator/persons/ActionQueue.h"

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"

namespace {

// Shared by all queues and not owned here; whoever installs a HUD must clear the pointer before
// destroying it.
ActionQueueHUD* s_actionQueueHUD = nullptr;

// The highlight bit of the selected person, the bit cXPerson::IsSelected reads.
constexpr int kSelectedHilite = 2;
bool ActionQueuePersonSelected(const Interaction& action) {
  const cXObject* person = action.GetPerson();
  return person != nullptr && (person->GetHilite() & kSelectedHilite) != 0;
}

// Reading: a count the data can hold and the records' limit allows (the vector is then sized to
// it); writing and counting: the vector's size.
template <typename Record>
bool ReconContainerCount(std::vector<Record>& records, ReconBuffer* stream, int limit) {
  int count = static_cast<int>(records.size());
  stream->Recon32(&count);
  if (!stream->IsReading()) return true;
  if (stream->Failed()) return false;
  // The negative test must come before the cast to size_t below, and CountFits keeps a damaged
  // count from causing a huge allocation.
  if (count < 0 || count > limit || !stream->CountFits(count)) {
    stream->Fail();
    return false;
  }
  records.resize(static_cast<size_t>(count));
  return true;
}

}  // namespace

void SetActionQueueHUD(ActionQueueHUD* hud) { s_actionQueueHUD = hud; }
ActionQueueHUD* GetActionQueueHUD() { return s_actionQueueHUD; }

bool ActionQueue::Insert(const Interaction& action, unsigned i) {
  if (!Queue::Insert(action, i)) return false;
  // The ID goes to the stored copy; the caller's action stays unchanged.
  if (!Peek(i).HasID()) Peek(i).SetUniqueID();
  AddActionToHUD(static_cast<int>(i));
  return true;
}

bool ActionQueue::Remove(unsigned i) {
  if (i >= Count()) return false;
  // Comes before Queue::Remove because the call reads the record's person; visibility is taken
  // early too, since afterwards position i no longer holds this record.
  RemoveActionFromHUD(static_cast<int>(i));
  const bool wasVisible = IsVisibleAction(Peek(i));
  Queue::Remove(i, 1);
  if (i == 0 && Count() > 0 && Peek(0).GetContinuation() && wasVisible) {
    Peek(0).SetHidden(false);
    AddActionToHUD(0);
  }
  return true;
}

bool ActionQueue::IsVisibleAction(const Interaction& action) const {
  if (action.GetIconObject() == nullptr || action.GetHidden()) return false;
  if (!action.GetContinuation()) return true;
  // Compares addresses, so a copy of the head continuation is not visible.
  return Count() > 0 && &action == &Peek(0);
}

int ActionQueue::CountVisible() const {
  int visible = 0;
  bool counted = false;
  int lastID = 0;
  for (unsigned i = 0; i < Count(); ++i) {
    const Interaction& action = Peek(i);
    if (!IsVisibleAction(action)) continue;
    // Only neighbouring visible records merge: IDs 5, 5, 7, 5 count as 3. The counted flag keeps a
    // first record whose ID is 0 from being taken for a repeat.
    if (counted && action.GetID() == lastID) continue;
    ++visible;
    counted = true;
    lastID = action.GetID();
  }
  return visible;
}

bool ActionQueue::SetActionText(const BString2& text, unsigned i) {
  if (i >= Count()) return false;
  Peek(i).SetName(text);
  return true;
}

bool ActionQueue::SetIconObject(cXObject* object, unsigned i) {
  if (i >= Count()) return false;
  if (Peek(i).GetIconObject() == object) return true;
  Peek(i).SetIconObject(object);
  return UpdateAction(i);
}

bool ActionQueue::UpdateAction(unsigned i) {
  if (i >= Count()) return false;
  if (IsVisibleAction(Peek(i)))
    AddActionToHUD(static_cast<int>(i));
  else
    RemoveActionFromHUD(static_cast<int>(i));
  return true;
}

void ActionQueue::AddActionToHUD(int i) {
  ActionQueueHUD* hud = s_actionQueueHUD;
  // The one place that lifts the block; RemoveActionFromHUD leaves it.
  if (hud != nullptr && hud->HUDScreenExists()) m_hudBlocked = false;
  if (m_hudBlocked || hud == nullptr) return;
  if (i < 0 || static_cast<unsigned>(i) >= Count()) return;
  const Interaction& action = Peek(static_cast<unsigned>(i));
  if (!IsVisibleAction(action)) return;
  const uint32_t icon = hud->GetShaderForActionQueue(action);
  if (!ActionQueuePersonSelected(action) || !hud->HasActionScreen()) return;
  // An action without an icon still starts when it has a bar or progress to show.
  if (icon != 0 || action.GetShowSlidingBar() || action.GetShowIconProgress())
    hud->ActionStart(icon, action.GetShowSlidingBar(), action.GetShowIconProgress());
}

void ActionQueue::RemoveActionFromHUD(int i) {
  ActionQueueHUD* hud = s_actionQueueHUD;
  // Visibility is not tested, because UpdateAction calls this once the record has become
  // invisible.
  if (m_hudBlocked || hud == nullptr) return;
  if (i < 0 || static_cast<unsigned>(i) >= Count()) return;
  if (!ActionQueuePersonSelected(Peek(static_cast<unsigned>(i))) || !hud->HasActionScreen()) return;
  hud->ShowRelation(false, nullptr, true);
  hud->ActionEnd();
}

void ActionQueue::SendAllActionsToTukSwitcher() {
  for (unsigned i = 0; i < Count(); ++i) AddActionToHUD(static_cast<int>(i));
}

void MotiveInc::DoStream(ReconBuffer* stream, int version) {
  stream->Recon32(&kind);
  stream->ReconFloat(&rate);
  stream->ReconFloat(&limit);
}

void ObjectRecord::DoStream(ReconBuffer* stream, int version) {
  ReconInteractionObject(stream, &object);
  stream->Recon32(&stackLevel);
  stream->ReconBool(&setIcon);
}

void DoContainerStream(std::vector<MotiveInc>& records, ReconBuffer* stream, int version) {
  if (!ReconContainerCount(records, stream, MotiveInc::kMaxPerPerson)) return;
  for (MotiveInc& record : records) record.DoStream(stream, version);
}

void DoContainerStream(std::vector<ObjectRecord>& records, ReconBuffer* stream, int version) {
  // The limit is the largest int, so in practice CountFits bounds the count.
  if (!ReconContainerCount(records, stream, 0x7FFFFFFF)) return;
  for (ObjectRecord& record : records) record.DoStream(stream, version);
}
