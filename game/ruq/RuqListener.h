// The receiver of person-creation events: the edited person's state and renderer, the scene and
// the creation views derive from it and override the handlers they need. HandleEvent dispatches an
// event to the handler of its kind; the base handlers do nothing.
#pragma once

class RuqMediator;
class RuqEvent;
class RuqEventChangeFocus;
class RuqEventChangeCharacter;
class RuqEventInitCharacter;
class RuqEventResetCharacter;
class RuqEventStoreCharacter;
class RuqEventMorphCharacter;
class RuqEventResetCharacterDraw;
class RuqEventSetMorphRegion;
class RuqEventSetTraits;
class RuqEventSetWishes;
class RuqEventPlayAnim;

class RuqListener {
 public:
  RuqListener() = default;
  virtual ~RuqListener() = default;
  RuqListener(const RuqListener&) = delete;
  RuqListener& operator=(const RuqListener&) = delete;

  // Categories 0 to 10 go to their handlers; any other category is ignored.
  virtual void HandleEvent(const RuqEvent& event);
  virtual void SetMediator(RuqMediator* mediator) { m_mediator = mediator; }
  RuqMediator* GetMediator() const { return m_mediator; }

  virtual void HandleEventChangeFocus(const RuqEventChangeFocus&) {}
  virtual void HandleEventChangeCharacter(const RuqEventChangeCharacter&) {}
  virtual void HandleEventInitCharacter(const RuqEventInitCharacter&) {}
  virtual void HandleEventResetCharacter(const RuqEventResetCharacter&) {}
  virtual void HandleEventStoreCharacter(const RuqEventStoreCharacter&) {}
  virtual void HandleEventMorphCharacter(const RuqEventMorphCharacter&) {}
  virtual void HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw&) {}
  virtual void HandleEventSetMorphRegion(const RuqEventSetMorphRegion&) {}
  virtual void HandleEventSetTraits(const RuqEventSetTraits&) {}
  virtual void HandleEventSetWishes(const RuqEventSetWishes&) {}
  virtual void HandleEventPlayAnim(const RuqEventPlayAnim&) {}

 private:
  RuqMediator* m_mediator = nullptr;
};
