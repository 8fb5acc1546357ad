// Direct control of the selected Tuk (interactor type 0): the player's live-mode interactor while
// the pointer is not in use. Its cursor is the selected Tuk's position; the select command (A)
// opens the interaction pie menu for the objects next to the Tuk, nearest first, and the player's
// pick is queued on the Tuk.
// PENDING(DirectInteractor): steering the Tuk with the nunchuk's stick (facing, walk and run, the
// near-wall test), the selection cone and the room test of the highlighted objects, the highlights,
// the plumb bob, the idle hand-over to autonomy, the cancel command and timer, the object action
// menus and the expanded menu of the "more" slot.
#pragma once

#include <vector>

#include "game/interactor/Interactor.h"

class cXPerson;

namespace InteractorModule {

class DirectInteractor : public Interactor {
 public:
  // Interactor commands of the session.
  static constexpr int kCommandSelect = 0;
  // How near (world units) an object must be for the menu; a person must be nearer.
  static constexpr float kObjectRange = 2.0f;
  static constexpr float kPersonRange = 1.5f;

  DirectInteractor();
  ~DirectInteractor() override;

  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams* params) override;
  void OnStop() override;
  void Update(float dt) override;
  void OnCommandPressed(InteractorCommand command, float value) override;
  void OnCommandReleased(InteractorCommand command) override;
  void ResetInputState() override;
  float GetSelectionRadius() override { return 1.0f; }
  void ExecuteObjectActionMenu(cXObject* object, bool flag) override;
  void StopObjectActionMenu() override;
  // Queues the interaction on its Tuk: whether the queue took it.
  bool ChooseAction(Interaction* interaction) override;
  void PreDraw(InteractorVisualizer&) override {}
  void Draw(InteractorVisualizer&) override {}

  // The objects next to the selected Tuk that offer it interactions, nearest first.
  static std::vector<cXObject*> GetInteractionMenuObjectList(cXPerson* person);
  // Builds and shows the pie menu of the objects next to the Tuk; whether it shows.
  bool ExecuteActionMenu();
  bool IsSelectPending() const { return m_selectPending; }
  cXPerson* GetControlledPerson() const { return m_person; }

 private:
  cXPerson* m_person = nullptr;
  // Whether the pie menu was free to open at the end of the last frame: a select press that a
  // showing menu took for its own choice does not open the menu again on the frame it closes.
  bool m_menuWasAvailable = false;
  bool m_sessionOpen = false;
};

}  // namespace InteractorModule
