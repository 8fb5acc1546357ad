// The person being edited in the creation modes: the edited description the screens change through
// the mediator's events, and the stored description, the last stored state a reset returns to.
#pragma once

#include <memory>

#include "game/ruq/RuqListener.h"

class RuqTukDescription;

class RuqTukState : public RuqListener {
 public:
  // Both descriptions new, of species 0; character id 0.
  RuqTukState();
  // Both descriptions copies of the given one.
  RuqTukState(const RuqTukDescription& description, int charId);
  ~RuqTukState() override;

  RuqTukDescription* GetTukDescription() const { return m_edited.get(); }
  RuqTukDescription* GetStoredTukDescription() const { return m_stored.get(); }
  int GetCharId() const { return m_charId; }
  void SetCharId(int id) { m_charId = id; }

  void HandleEventInitCharacter(const RuqEventInitCharacter& event) override;
  void HandleEventStoreCharacter(const RuqEventStoreCharacter& event) override;
  void HandleEventResetCharacter(const RuqEventResetCharacter& event) override;
  // Applies the change; a next or previous change is then posted again as a set of the new value
  // (the renderer and the views act on sets).
  void HandleEventChangeCharacter(const RuqEventChangeCharacter& event) override;
  void HandleEventMorphCharacter(const RuqEventMorphCharacter& event) override;
  void HandleEventSetTraits(const RuqEventSetTraits& event) override;
  void HandleEventSetWishes(const RuqEventSetWishes& event) override;

 private:
  std::unique_ptr<RuqTukDescription> m_edited;
  std::unique_ptr<RuqTukDescription> m_stored;
  int m_charId = 0;
};
