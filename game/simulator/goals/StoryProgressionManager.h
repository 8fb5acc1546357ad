// Story progression: the town changes its households, jobs and relationships by itself through
// story actions made by key. The careers ask it for a new household when the town has nobody to
// be a coworker or a boss.
// PENDING(StoryProgressionManager): the manager's actions, demographics and alarm; until they are
// built no action is made (CreateAction answers null) and the careers go on without.
#pragma once

class ActionTuning;
class Family;

namespace Simulation {

// A story action: chooses its subjects when made, changes the town when executed.
class StoryAction {
 public:
  virtual ~StoryAction() = default;
  virtual bool IsValid() const { return false; }
  virtual void Execute() {}
  // The household an action that creates one made (null for none).
  virtual const Family* GetCreatedFamily() const { return nullptr; }
};

class StoryProgressionManager {
 public:
  // The game's manager (made on first use).
  static StoryProgressionManager* Instance() {
    static StoryProgressionManager manager;
    return &manager;
  }
  // The action of that key, owned by the caller; null when no action has the key.
  StoryAction* CreateAction(const char* key, ActionTuning* tuning) {
    (void)key, (void)tuning;
    return nullptr;
  }
};

}  // namespace Simulation
