// The moodlet kinds of a person's situation and surroundings: decoration and the unfinished room,
// the view, warmth, sleep, calm, meals, work, nature, fire, fitness, the moodlets only some persons
// can get, and comfort. They exclude each other in pairs, clear others on arrival, and start and
// stop effects on the person.
#pragma once

#include "game/simulator/needs/Moodlet.h"

namespace Simulation::Moodlets {

// Refused while the person's room is unfinished.
class MoodletDecorated : public Moodlet {
 public:
  explicit MoodletDecorated(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Under the same refusal as MoodletDecorated. None of the three decoration kinds tests for the
// other two in its own override.
class MoodletNicelyDecorated : public Moodlet {
 public:
  explicit MoodletNicelyDecorated(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
class MoodletBeautifullyDecorated : public Moodlet {
 public:
  explicit MoodletBeautifullyDecorated(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// The side that wins over decoration: it has no refusal of its own and removes all three
// decoration moodlets on arrival.
class MoodletUnfinishedRoom : public Moodlet {
 public:
  explicit MoodletUnfinishedRoom(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// The effect of a view depends on the kind of lot the person is on.
class MoodletBeautifulView : public Moodlet {
 public:
  explicit MoodletBeautifulView(MoodletData* data) : Moodlet(data) {}
  void SetTunables() override;
  // Overwrites the effect of the new instance, not of the kind, so the row's value is kept for the
  // next one. It is set once, on arrival; moving to another lot does not recompute it.
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  int ViewValueForLotKind(int lotKind) const;

 private:
  // One effect value for each lot kind told apart, plus one for the rest. They stay 0 until
  // SetTunables fills them.
  int32_t m_viewValueLotKind1 = 0;
  int32_t m_viewValueLotKind15 = 0;
  int32_t m_viewValueLotKind2 = 0;
  int32_t m_viewValueOther = 0;
};

// Yields to MoodletWarmed and can return when that ends.
class MoodletCozyFire : public Moodlet {
 public:
  // Changes nothing but Clone, so that a copy is again of this class. The inherited constructors
  // take the kind, name, effect and timeout.
  class MoodletInstanceCozyFire : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletCozyFire(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Displaces the cozy fire while it lasts and, on leaving, asks the manager to add it again if it
// is still counted as active.
class MoodletWarmed : public Moodlet {
 public:
  explicit MoodletWarmed(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
};

// Replaces a bad night's sleep. The swap is made in ShouldAdd, so there is no OnAddition to look
// for.
class MoodletWellRested : public Moodlet {
 public:
  explicit MoodletWellRested(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Replaces the well-rested moodlet in the same way, so the most recent night counts.
class MoodletBadNightSleep : public Moodlet {
 public:
  explicit MoodletBadNightSleep(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};

// Clears the person's bad moodlets on mood axes 2 and 4 and lifts a negative fun motive.
class MoodletTranquil : public Moodlet {
 public:
  explicit MoodletTranquil(MoodletData* data) : Moodlet(data) {}
  // The motive step needs a person with a commodity manager; the moodlets are cleared even without
  // one.
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Differs from MoodletTranquil in class only; a change to the calming rule reaches it as well.
class MoodletCompletelyAtEase : public MoodletTranquil {
 public:
  explicit MoodletCompletelyAtEase(MoodletData* data) : MoodletTranquil(data) {}
};
// Shares the calming rule by inheritance too, so an override here would have to call the
// MoodletTranquil version to keep it.
class MoodletRejuvenated : public MoodletTranquil {
 public:
  explicit MoodletRejuvenated(MoodletData* data) : MoodletTranquil(data) {}
};

// Refused while a divine meal is held.
class MoodletMeal : public Moodlet {
 public:
  explicit MoodletMeal(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Takes the place of an ordinary meal. It is not refused by one, so the better meal gets in at any
// time the base check allows.
class MoodletDivineMeal : public Moodlet {
 public:
  explicit MoodletDivineMeal(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Cannot be held by a person who has the likes-work moodlet. That is a test of a moodlet, not of a
// trait.
class MoodletOverworked : public Moodlet {
 public:
  explicit MoodletOverworked(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Ends overwork on arrival. Overwork does not come back when this leaves, as there is no OnRemoval
// here.
class MoodletLikesWork : public Moodlet {
 public:
  explicit MoodletLikesWork(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Kept away while the person is one with nature.
class MoodletAfraidOfTheDark : public Moodlet {
 public:
  explicit MoodletAfraidOfTheDark(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Removes the fear of the dark when it arrives and does not restore it afterwards.
class MoodletOneWithNature : public Moodlet {
 public:
  explicit MoodletOneWithNature(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// Shows flames on the person from OnAddition to OnRemoval, so each addition has to be matched by a
// removal.
class MoodletOnFire : public Moodlet {
 public:
  // A person who loves fire enjoys burning.
  class MoodletInstanceOnFire : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // The trait is looked up at each call, so the result follows the person passed in and nothing
    // is stored in the instance.
    int ComputeEffectValueForTuk(int effect, const Neighbor* person) const override;
  };
  explicit MoodletOnFire(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
};
// Clears one other moodlet on arrival; its instances compute their effect by the base rule.
class MoodletSinged : public Moodlet {
 public:
  class MoodletInstanceSinged : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletSinged(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// Raises the Athletic learning multiplier while it lasts.
class MoodletFitAtmosphere : public Moodlet {
 public:
  explicit MoodletFitAtmosphere(MoodletData* data) : Moodlet(data) {}
  void SetTunables() override;
  // Works as a pair with OnRemoval: one raises the multiplier by the factor less 1, the other
  // lowers it by the same amount.
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
  float AthleticLearningFactor() const { return m_athleticLearningFactor; }

 private:
  // A factor, where 1 would mean no change and 2 is twice the learning. The initial 0 would lower
  // the multiplier by 1, so SetTunables must come before any addition.
  float m_athleticLearningFactor = 0.0f;
};

// Refused for pregnant persons and for teens and younger.
class MoodletDrowning : public Moodlet {
 public:
  explicit MoodletDrowning(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// For children and older. Its arrival ends an adrenaline rush.
class MoodletEmbarrassed : public Moodlet {
 public:
  // Exists for Clone alone; the effect is the base rule's.
  class MoodletInstanceEmbarrassed : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletEmbarrassed(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Has the same age rule as embarrassment, without clearing anything.
class MoodletStirCrazy : public Moodlet {
 public:
  explicit MoodletStirCrazy(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Given only to a person in a negative mood at the time of the check. A mood that improves later
// does not end it through this class.
class MoodletComforted : public Moodlet {
 public:
  explicit MoodletComforted(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};

// Needs the energetic trait; the lucky and unlucky kinds below follow the same form with their own
// traits.
class MoodletExcited : public Moodlet {
 public:
  explicit MoodletExcited(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
class MoodletFeelingLucky : public Moodlet {
 public:
  explicit MoodletFeelingLucky(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
class MoodletFeelingUnlucky : public Moodlet {
 public:
  explicit MoodletFeelingUnlucky(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// Refused for a person with the trait that also rules out MoodletDisgusted.
class MoodletDirtySurroundings : public Moodlet {
 public:
  explicit MoodletDirtySurroundings(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
class MoodletDisgusted : public Moodlet {
 public:
  explicit MoodletDisgusted(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  // Gives the person something to talk about when the disgust has one particular origin and the
  // person has the matching trait.
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// Twice the effect for persons who love comfort.
class MoodletComfy : public Moodlet {
 public:
  class MoodletInstanceComfy : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    // The stored effect is left undoubled and the factor is applied on each computation, so
    // copying an instance does not double it twice.
    int ComputeEffectValueForTuk(int effect, const Neighbor* person) const override;
  };
  explicit MoodletComfy(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};

// The kind of a situation name with a class of its own, or null for any other name.
Moodlet* MakeSituationMoodletKind(MoodletNames name, MoodletData* data);

}  // namespace Simulation::Moodlets
