// The moodlet kinds of relationships and conversations: a betrayed person wants to talk with each
// betrayer, the romance moodlets keep partners in romantic contact, a trait turns the enemy
// moodlet around, some moodlets give conversation topics, and the social side reads the kinds'
// multipliers for consoling, offence and romance. The instances remember the betrayer, the creepy
// person and whether the person was consoled.
#pragma once

#include "game/simulator/needs/Moodlet.h"

namespace Simulation::Moodlets {

// Adding and removing are a pair: OnAddition gives the desire to talk with each betrayer and
// OnRemoval takes it back, so a change to who is visited in one must be matched in the other.
class MoodletBetrayed : public Moodlet {
 public:
  class MoodletInstanceBetrayed : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    void SetBetrayingTukGuid(int guid) { m_betrayingTuk = guid; }
    int GetBetrayingTukGuid() const { return m_betrayingTuk; }

   private:
    // Zero until a betrayer is set. It is saved with the instance but not carried over by Clone.
    int32_t m_betrayingTuk = 0;
  };
  explicit MoodletBetrayed(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  void OnRemoval(MoodletManager* manager, MoodletInstance* instance) override;
};

// Has no effect of its own on arrival; its instance class exists to remember one person's GUID
// through a save.
class MoodletCreepedOut : public Moodlet {
 public:
  class MoodletInstanceCreepedOut : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    void SetCreepyTukGuid(int guid) { m_creepyTuk = guid; }
    int GetCreepyTukGuid() const { return m_creepyTuk; }

   private:
    // Zero means that no person was noted, which is also what a clone starts with.
    int32_t m_creepyTuk = 0;
  };
  explicit MoodletCreepedOut(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};

// The sign of the effect belongs to the instance, not the kind, because OnAddition turns it around
// for a person with the matching trait while others keep the table's value.
class MoodletEnemy : public Moodlet {
 public:
  class MoodletInstanceEnemy : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    int32_t StoredValue() const { return m_value; }

   private:
    // Starts at 0 and changes only when a saved record is read; it has to stay in the record so
    // that its length and layout hold.
    int32_t m_value = 0;
  };
  explicit MoodletEnemy(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// Behaves as a plain moodlet apart from the extra number its instances carry through a save.
class MoodletMyLove : public Moodlet {
 public:
  class MoodletInstanceMyLove : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    int32_t StoredValue() const { return m_value; }

   private:
    int32_t m_value = 0;
  };
  explicit MoodletMyLove(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
};

// Consoling a heart-broken or mourning person softens the moodlet once per instance.
class MoodletHeartBroken : public Moodlet {
 public:
  class MoodletInstanceHeartBroken : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    // Only notes the fact. Whoever consoles must test the flag first, change the mood value and
    // set it, since nothing in this class stops a second softening.
    void SetHasBeenConsoled(bool consoled) { m_hasBeenConsoled = consoled; }
    bool HasBeenConsoled() const { return m_hasBeenConsoled; }

   private:
    // This number and the flag below have no accessor; they are held so that a loaded record can
    // be written back unchanged.
    int32_t m_value = 0;
    bool m_flag = false;
    bool m_hasBeenConsoled = false;
  };
  explicit MoodletHeartBroken(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void SetTunables() override;
  // The factor is shared by all instances of the kind, while the consoled flag is kept per
  // instance.
  float GetConsoleSocialEffectMultiplier() const { return m_consoleMultiplier; }

 private:
  // Zero until SetTunables runs; used before that, it would wipe out the moodlet's effect instead
  // of halving it.
  float m_consoleMultiplier = 0.0f;
};

// Mirrors the heart-broken kind field for field, but the two are unrelated types: an instance must
// be cast to the class that fits its moodlet name.
class MoodletMourning : public Moodlet {
 public:
  class MoodletInstanceMourning : public MoodletInstance {
   public:
    using MoodletInstance::MoodletInstance;
    MoodletInstance* Clone() const override;
    void DoStream(ReconBuffer* stream, int version) override;
    void SetHasBeenConsoled(bool consoled) { m_hasBeenConsoled = consoled; }
    bool HasBeenConsoled() const { return m_hasBeenConsoled; }

   private:
    int32_t m_value = 0;
    bool m_flag = false;
    bool m_hasBeenConsoled = false;
  };
  explicit MoodletMourning(MoodletData* data) : Moodlet(data) {}
  MoodletInstance* CreateMoodletInstance() override;
  void SetTunables() override;
  float GetConsoleSocialEffectMultiplier() const { return m_consoleMultiplier; }

 private:
  float m_consoleMultiplier = 0.0f;
};

// Holds a factor for the social side to read, 1.5 once the tunables are set; adding or removing
// the moodlet triggers nothing here.
class MoodletOffended : public Moodlet {
 public:
  explicit MoodletOffended(MoodletData* data) : Moodlet(data) {}
  void SetTunables() override;
  float OffendedBuffNegativeSocialMultiplier() const { return m_negativeSocialMultiplier; }

 private:
  float m_negativeSocialMultiplier = 0.0f;
};

// The romance moodlets keep the partners' short-term context romantic while both have them: each
// adds its romance amount to the context on arrival and again once its interval has passed.
class MoodletRomance : public Moodlet {
 public:
  explicit MoodletRomance(MoodletData* data) : Moodlet(data) {}
  void SetTunables() override;
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  // Kept apart from OnAddition so that the same top-up can be asked for again while the moodlet
  // lasts. The interval limits how often it takes effect.
  void UpdateSTC(MoodletManager* manager);

 protected:
  // Protected, so outside code reads the factor through the derived kinds' own accessors.
  float RomanceMultiplier() const { return m_romanceMultiplier; }

 private:
  int32_t m_romanceAmount = 0;
  int32_t m_romanceIntervalMinutes = 0;
  float m_romanceMultiplier = 0.0f;
};

// Inherits the arrival step and tunables unchanged, so its factor for romance is the shared 2.0.
class MoodletFirstRomance : public MoodletRomance {
 public:
  explicit MoodletFirstRomance(MoodletData* data) : MoodletRomance(data) {}
  float FirstRomanceBuffMultiplierForRomance() const { return RomanceMultiplier(); }
};

// Differs from the first romance only in its type and accessor name; both use the same amount and
// interval.
class MoodletJustMarried : public MoodletRomance {
 public:
  explicit MoodletJustMarried(MoodletData* data) : MoodletRomance(data) {}
  float JustMarriedBuffMultiplierForRomance() const { return RomanceMultiplier(); }
};

// Besides the shared romance step, its arrival removes one other moodlet from the person, so it
// needs an override of its own.
class MoodletNewlyEngaged : public MoodletRomance {
 public:
  explicit MoodletNewlyEngaged(MoodletData* data) : MoodletRomance(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
  float NewlyEngagedBuffMultiplierForRomance() const { return RomanceMultiplier(); }
};

// Parent of the two kinds below: a change to its OnAddition changes what all three give on
// arrival.
class MoodletWinner : public Moodlet {
 public:
  explicit MoodletWinner(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};
// A separate type with no behaviour of its own, so that the name keeps its class while the topic
// rule stays in the parent.
class MoodletIAmTheGreatest : public MoodletWinner {
 public:
  explicit MoodletIAmTheGreatest(MoodletData* data) : MoodletWinner(data) {}
};
class MoodletVRVictory : public MoodletWinner {
 public:
  explicit MoodletVRVictory(MoodletData* data) : MoodletWinner(data) {}
};

// Keeps no data on its instances; its whole effect is the topic given on arrival.
class MoodletRudeAwakening : public Moodlet {
 public:
  explicit MoodletRudeAwakening(MoodletData* data) : Moodlet(data) {}
  void OnAddition(MoodletManager* manager, MoodletInstance* instance) override;
};

// The kind of a social name with a class of its own, or null for any other name.
Moodlet* MakeSocialMoodletKind(MoodletNames name, MoodletData* data);

}  // namespace Simulation::Moodlets
