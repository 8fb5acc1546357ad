/*
 * Delivers person-creation events to registered listeners and holds the dispatch that turns an
 * event into a call of the handler for its kind. PostEvent walks the list and passes a base
 * reference to RuqListener::HandleEvent, which picks the concrete event type by category. The
 * listeners are borrowed pointers: adding and removing them sets and clears their link back to the
 * mediator, which they need for posting replies. The observer is one pointer shared by all
 * mediators.
 */
#include "game/ruq/RuqMediator.h"

#include <algorithm>

#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqListener.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"

namespace {
RuqMediator::PostObserver s_postObserver = nullptr;
}  // namespace

void RuqMediator::SetPostObserver(PostObserver observer) { s_postObserver = observer; }

RuqMediator::~RuqMediator() { RemoveAllListeners(); }

void RuqMediator::AddListener(RuqListener* listener) {
  if (listener == nullptr) return;
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  // The back pointer is overwritten whatever it held, so a listener belongs to one mediator at a
  // time and must leave the old one before it joins another.
  listener->SetMediator(this);
  m_listeners.push_back(listener);
}

void RuqMediator::RemoveListener(RuqListener* listener) {
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  if (it == m_listeners.end()) return;
  listener->SetMediator(nullptr);
  m_listeners.erase(it);
}

void RuqMediator::RemoveAllListeners() {
  // Each pointer is dereferenced here, also on the way out of the destructor, so a listener must
  // outlive its registration.
  for (RuqListener* listener : m_listeners) listener->SetMediator(nullptr);
  m_listeners.clear();
}

void RuqMediator::PostEvent(const RuqEvent& event) const {
  event.Log();
  if (s_postObserver != nullptr) s_postObserver(*this, event);
  // By index: the list does not change during a post, and nested posts read it the same way.
  for (size_t i = 0; i < m_listeners.size(); ++i) m_listeners[i]->HandleEvent(event);
}

void RuqMediator::SetRuqMode(int mode) {
  m_ruqMode = mode;
  if (GetRuqServices().uidbSetInt != nullptr) GetRuqServices().uidbSetInt("RUQ_mode", mode);
}

// ---- The listener's dispatch and the events.

void RuqListener::HandleEvent(const RuqEvent& event) {
  // The casts are unchecked: an event class has to pass its own category to the RuqEvent
  // constructor, or a handler would read the object as the wrong type.
  switch (event.GetCategory()) {
    case RuqEvent::kInitCharacter:
      HandleEventInitCharacter(static_cast<const RuqEventInitCharacter&>(event));
      break;
    case RuqEvent::kResetCharacter:
      HandleEventResetCharacter(static_cast<const RuqEventResetCharacter&>(event));
      break;
    case RuqEvent::kChangeFocus:
      HandleEventChangeFocus(static_cast<const RuqEventChangeFocus&>(event));
      break;
    case RuqEvent::kStoreCharacter:
      HandleEventStoreCharacter(static_cast<const RuqEventStoreCharacter&>(event));
      break;
    case RuqEvent::kChangeCharacter:
      HandleEventChangeCharacter(static_cast<const RuqEventChangeCharacter&>(event));
      break;
    case RuqEvent::kMorphCharacter:
      HandleEventMorphCharacter(static_cast<const RuqEventMorphCharacter&>(event));
      break;
    case RuqEvent::kResetCharacterDraw:
      HandleEventResetCharacterDraw(static_cast<const RuqEventResetCharacterDraw&>(event));
      break;
    case RuqEvent::kSetMorphRegion:
      HandleEventSetMorphRegion(static_cast<const RuqEventSetMorphRegion&>(event));
      break;
    case RuqEvent::kSetTraits:
      HandleEventSetTraits(static_cast<const RuqEventSetTraits&>(event));
      break;
    case RuqEvent::kSetWishes:
      HandleEventSetWishes(static_cast<const RuqEventSetWishes&>(event));
      break;
    case RuqEvent::kPlayAnim:
      HandleEventPlayAnim(static_cast<const RuqEventPlayAnim&>(event));
      break;
    default:
      break;
  }
}

// Copies the description, so later changes to the caller's object do not reach the event.
RuqEventInitCharacter::RuqEventInitCharacter(const RuqTukDescription& description,
                                             bool renderCharacter, int id, bool blockOnLoad)
    : RuqEvent(kInitCharacter),
      m_description(std::make_unique<RuqTukDescription>(description)),
      m_renderCharacter(renderCharacter),
      m_id(id),
      m_blockOnLoad(blockOnLoad) {}

RuqEventInitCharacter::~RuqEventInitCharacter() = default;

// Parts 1 to 23 and 24 to 46 are two runs over the same body parts 2 to 24: part 2 gives 2 + 1 = 3
// and part 25 gives 25 - 22 = 3, both hair. Part 47 lies between the ranges and yields
// kBodyPartNone, as does a number outside 0 to 56.
Character::eBodyPart RuqEventChangeCharacter::GetBodyPart(CharacterPart part) {
  if (part == 0) return Character::kHead;
  if (part >= 1 && part <= 23) return static_cast<Character::eBodyPart>(part + 1);
  if (part >= 24 && part <= 46) return static_cast<Character::eBodyPart>(part - 22);
  switch (part) {
    case 48: return Character::kTorso;
    case 49:
    case 50: return Character::kLowerBody;
    case 51: return Character::kShoes;
    case 52:
    case 53:
    case 54: return Character::kHair;
    case 55:
    case 56: return Character::kFacialFeature;
    default: return Character::kBodyPartNone;
  }
}
