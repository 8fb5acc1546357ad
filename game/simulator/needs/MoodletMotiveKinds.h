// The moodlet kinds of the motive ladders: the bladder, hunger, energy, hygiene, fun and social
// moodlets raise their motive's thought balloon on arrival, the energy steps give way to the
// stronger steps and to the energy lifts, a buzz crashes when it runs out, being pumped speeds up
// Athletic learning, and a smelly person gives off an odour.
#pragma once

#include "game/simulator/needs/Moodlet.h"

namespace Simulation::Moodlets {

// The two bladder moodlets neither refuse nor clear each other here; they differ only in the flag
// given to the balloon.
class MoodletHasToPee : public Moodlet {
 public:
  explicit MoodletHasToPee(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletReallyHasToPee : public Moodlet {
 public:
  explicit MoodletReallyHasToPee(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Hunger has three steps, none of which overrides ShouldAdd, so the base kind alone decides
// whether one may arrive beside another.
class MoodletHungry : public Moodlet {
 public:
  explicit MoodletHungry(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletVeryHungry : public Moodlet {
 public:
  explicit MoodletVeryHungry(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletStarving : public Moodlet {
 public:
  explicit MoodletStarving(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletStrained : public Moodlet {
 public:
  explicit MoodletStrained(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletStressed : public Moodlet {
 public:
  explicit MoodletStressed(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// The weakest energy step: five other moodlets keep it out, namely tired, exhausted and the three
// lifts.
class MoodletSleepy : public Moodlet {
 public:
  explicit MoodletSleepy(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// The middle step. Its arrival does not remove a sleepy already held; it only stops a new one.
class MoodletTired : public Moodlet {
 public:
  explicit MoodletTired(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletExhausted : public Moodlet {
 public:
  // Has no extra fields and inherits the base constructors. Clone is overridden so that a copy
  // keeps this type.
  class MoodletInstanceExhausted : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletExhausted(MoodletData* data) : Moodlet(data) {}
  // Builds the instance from the kind's own effect value and timeout minutes, with a
  // default-constructed guid.
  MoodletInstance* CreateMoodletInstance() override;
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// Has no arrival hook of its own: its whole behaviour is the refusal while fatigue is held or an
// adrenaline rush is on.
class MoodletFatigued : public Moodlet {
 public:
  explicit MoodletFatigued(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// The steps it clears are not remembered or restored; they have to be added anew once the nap is
// gone.
class MoodletHadANiceNap : public Moodlet {
 public:
  explicit MoodletHadANiceNap(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletPumped : public Moodlet {
 public:
  explicit MoodletPumped(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  // Takes back the learning bonus; without it each spell of being pumped would leave another 1.0
  // behind.
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletBuzzed : public Moodlet {
 public:
  explicit MoodletBuzzed(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  // Adds the crash with origin 32, whatever origin the buzz itself had.
  void OnTimeout(MoodletManager* manager, MoodletInstance* instance,
                 OnTimeoutReasons reason) override;
};
// Behaves as the base kind; it is added when a buzz times out and cleared when the next one
// arrives.
class MoodletBuzzCrashed : public Moodlet {
 public:
  explicit MoodletBuzzCrashed(MoodletData* data) : Moodlet(data) {}
};
// A plain kind whose presence matters to another: MoodletFatigued refuses to arrive while it is
// held. It does not block the energy steps.
class MoodletAdrenalineRush : public Moodlet {
 public:
  explicit MoodletAdrenalineRush(MoodletData* data) : Moodlet(data) {}
};

// Sits opposite grungy and smelly, which both clear it, while it clears singed and moodlet 163
// itself.
class MoodletSqueakyClean : public Moodlet {
 public:
  explicit MoodletSqueakyClean(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletGarlicBreath : public Moodlet {
 public:
  class MoodletInstanceGarlicBreath : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
  };
  explicit MoodletGarlicBreath(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
};
// The milder hygiene step: it is refused to people with the no-dirt trait, clears squeaky clean
// and moodlet 7, and leaves garlic breath alone.
class MoodletGrungy : public Moodlet {
 public:
  explicit MoodletGrungy(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletSmelly : public Moodlet {
 public:
  // A person who does not mind dirt gets nothing from being smelly.
  class MoodletInstanceSmelly : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    // Keeps the type across copies; a clone of the base type would lose the trait check in
    // ComputeEffectValueForTuk.
    MoodletInstance* Clone() const override;
    int ComputeEffectValueForTuk(int effect, const Neighbor* person) const override;
  };
  explicit MoodletSmelly(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
};

// Lonely and desolate share the refusal for loners and differ only in the balloon flag; neither
// clears the other.
class MoodletLonely : public Moodlet {
 public:
  explicit MoodletLonely(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
class MoodletDesolate : public Moodlet {
 public:
  explicit MoodletDesolate(MoodletData* data) : Moodlet(data) {}
  bool ShouldAdd(MoodletManager* manager, MoodAxis axis) override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// The kind of a motive-ladder name with a class of its own, or null for any other name.
Moodlet* MakeMotiveMoodletKind(MoodletNames name, MoodletData* data);

}  // namespace Simulation::Moodlets
