// The event bus of the person-creation mode. The creation screens never call the edited person's
// state, renderer or scene directly: they post a RuqEvent here, and the mediator hands it to every
// registered listener in order of registration, synchronously. A listener may post further events
// while it handles one; the nested event reaches every listener before the outer post goes on.
// Listeners are neither added nor removed while a post runs.
#pragma once

#include <vector>

class RuqEvent;
class RuqListener;
class RuqScene;
namespace UI {
class CreateATukView;
class CreateAFamilyView;
}  // namespace UI

class RuqMediator {
 public:
  RuqMediator() = default;
  // Detaches every listener that is still registered.
  virtual ~RuqMediator();
  RuqMediator(const RuqMediator&) = delete;
  RuqMediator& operator=(const RuqMediator&) = delete;

  // Ignores null and a listener already registered; otherwise tells it its mediator and appends it.
  void AddListener(RuqListener* listener);
  // Clears the listener's mediator and removes it; nothing when it is not registered.
  void RemoveListener(RuqListener* listener);
  void RemoveAllListeners();
  // The event's Log, then every listener's HandleEvent in list order.
  void PostEvent(const RuqEvent& event) const;
  const std::vector<RuqListener*>& GetListeners() const { return m_listeners; }
  // Sees every post of every mediator, after the event's Log and before its listeners; null
  // removes it. It lets a test or a debug trace follow the events of a mediator that a screen
  // builds and feeds inside its own construction, before any listener could be attached.
  using PostObserver = void (*)(const RuqMediator& mediator, const RuqEvent& event);
  static void SetPostObserver(PostObserver observer);

  void SetScene(RuqScene* scene) { m_scene = scene; }
  RuqScene* GetScene() const { return m_scene; }
  void SetNavigateTarget(UI::CreateATukView* view) { m_navigateTarget = view; }
  UI::CreateATukView* GetNavigateTarget() const { return m_navigateTarget; }
  void SetFamilyViewTarget(UI::CreateAFamilyView* view) { m_familyViewTarget = view; }
  UI::CreateAFamilyView* GetFamilyViewTarget() const { return m_familyViewTarget; }

  // Stores the mode and writes it to the UI database as "RUQ_mode".
  void SetRuqMode(int mode);
  int GetRuqMode() const { return m_ruqMode; }
  // The filter id of controller 0 or 1; 0 for any other number.
  unsigned int GetControllerFilterId(unsigned int controller) const {
    return controller < 2 ? m_controllerFilterIds[controller] : 0u;
  }
  int GetPlayerNumber() const { return 0; }

 private:
  std::vector<RuqListener*> m_listeners;
  RuqScene* m_scene = nullptr;
  UI::CreateATukView* m_navigateTarget = nullptr;
  UI::CreateAFamilyView* m_familyViewTarget = nullptr;
  unsigned int m_controllerFilterIds[2] = {0, 0};
  int m_ruqMode = 0;
};
