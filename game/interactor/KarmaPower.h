// The karma powers: special acts the player buys with the household's lifetime happiness and casts
// on persons in the world through the karma tool (KarmaPowerManipulator). Each power is a small
// strategy that says which objects it may target, how many targets complete it, and what it does to
// them. The targets are the objects whose highlight bit 1 is on (the tool toggles it as the player
// picks).
#pragma once

#include <cstdint>
#include <vector>

class cXObject;
class cXPerson;
class CTilePt;

namespace InteractorModule {

// The effect object every power but InstantWealth and MakeItRain leaves on its target's tile.
constexpr uint32_t kKarmaEffectObjectGUID = 0x829242E3;
// The moodlet a cast power gives the selected Tuk.
constexpr int kKarmaMoodlet = 207;

class KarmaPower {
 public:
  virtual ~KarmaPower() = default;
  // ---- virtual operations, in slot order ----
  virtual bool CanSelect(const cXObject& object) const = 0;
  // The number of targets that completes the power.
  virtual unsigned GetNbMaxSelection() const { return 1; }
  virtual bool OnApply(const std::vector<cXObject*>& targets) const = 0;

  // The count follows the object's highlight bit 1: one more when it is now on, one less when off.
  void OnSelectionChanged(cXObject& object);
  // Enough targets: the result of Apply; otherwise false.
  bool CheckFinishPower() const;
  // Applies the power to the lit targets. On success the selected Tuk loses its negative moodlets
  // and gets the karma moodlet; on failure the targets are let go ("UI_OUT_OF_BOUNDS") and the
  // player picks again.
  bool Apply() const;
  int GetSelectionCount() const { return m_selectionCount; }

 protected:
  mutable int m_selectionCount = 0;
};

// The person a target stands for, or null when it is not a person.
cXPerson* KarmaTargetPerson(const cXObject& object);
// A ghost or a service person (person data 12 set and a service record) is never a target.
bool KarmaIsGhostOrServicePerson(const cXPerson& person);

class NudistCamp : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class InstantBuff : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  bool OnApply(const std::vector<cXObject*>& targets) const override;
  // Every motive below 90 rises to 90; then the effect object. True.
  bool Buff(cXPerson& person) const;
};

class InstantDebuff : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class EpicFail : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class InstantWealth : public KarmaPower {
 public:
  static constexpr int kGift = 25000;
  bool CanSelect(const cXObject& object) const override;
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class Fury : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  unsigned GetNbMaxSelection() const override { return 2; }
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class MakeItRain : public KarmaPower {
 public:
  static constexpr int kRainLevel = 4;
  bool CanSelect(const cXObject& object) const override;
  unsigned GetNbMaxSelection() const override { return 0; }
  bool OnApply(const std::vector<cXObject*>& targets) const override;
};

class LovePotion : public KarmaPower {
 public:
  bool CanSelect(const cXObject& object) const override;
  unsigned GetNbMaxSelection() const override { return 2; }
  bool OnApply(const std::vector<cXObject*>& targets) const override;
  // The initiator and the other of two person targets: the first, unless the second is the
  // selected Tuk, which then leads.
  static void OrderPair(const std::vector<cXObject*>& targets, cXPerson*& initiator,
                        cXPerson*& other);
};

// Places a new object of the GUID at the tile's centre: false without such a definition, when one
// already stands on the tile, or when it cannot be placed there (the new object is then destroyed).
bool AddEffectObject(const CTilePt& tile, uint32_t guid);
// Undresses the person: it joins the passive influence map, stops what it does, queues the nude
// interaction at the head of its queue and is marked nude (person data 2 = 1). False when the map
// refuses it.
bool SetNude(cXPerson& person);
// Every motive above -75 falls to -75; then the effect object. True.
bool Debuff(cXPerson& person);

}  // namespace InteractorModule
