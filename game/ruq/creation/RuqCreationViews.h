// What the creation room and the edited persons' renderers ask of the creation screens' views,
// which live above the game: the views' loading state while a person's model is rebuilt, the age of
// the person the person-creation view edits, the family-creation view's mode and current person,
// and the renderer the person-creation view draws. The screens install their answers when they
// start; a member left null means no such view.
#pragma once

#include <cstdint>

class RuqMediator;
class RuqTukRenderer;
namespace UI {
class CreateATukView;
class CreateAFamilyView;
}  // namespace UI

struct RuqCreationViews {
  // SetState (1 loading, 0 ready) of the mediator's person-creation and family-creation views.
  void (*setState)(RuqMediator* mediator, int state) = nullptr;
  // The age/gender flags of the person-creation view's description; false when it has none.
  bool (*navigateAgeGenderFlags)(UI::CreateATukView* view, uint32_t* flags) = nullptr;
  // The person-creation view's renderer; null when none.
  RuqTukRenderer* (*navigateRenderer)(UI::CreateATukView* view) = nullptr;
  // The family-creation view's mode (0 the family overview).
  int (*familyMode)(UI::CreateAFamilyView* view) = nullptr;
  // The age/gender flags of the family-creation view's current person; false when none.
  bool (*familyCurrentAgeGenderFlags)(UI::CreateAFamilyView* view, uint32_t* flags) = nullptr;
};

// Installed by the creation screens (null restores the defaults); read on the application thread.
void SetRuqCreationViews(const RuqCreationViews* views);
const RuqCreationViews& GetRuqCreationViews();
