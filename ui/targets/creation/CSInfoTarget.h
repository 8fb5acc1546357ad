// The small panels of the person-creation screen: basic information (first and last name typed on
// the on-screen keyboard, a random person, gender and age group; a change of gender or age group
// makes a new random person of that kind), randomise (the whole person random) and validate (the
// player's confirmation that the person is finished).
#pragma once

#include <cstdint>
#include <memory>

#include "game/ruq/RuqUtils.h"
#include "ui/targets/creation/CSLevel2Base.h"

class K2YTarget;

namespace UI {

class CSInfoTarget : public CSLevel2Base {
 public:
  enum eCSInfoStates : int32_t { kFirstName = 0, kLastName = 1, kRandom = 2, kGender = 3, kAgeGroup = 4 };
  struct stCSInfoStatus {
    int32_t control = kFirstName;
    int32_t gender = 0;    // 0 male, 1 female
    int32_t ageGroup = 0;  // 0 child, 1 teen, 2 adult, 3 elder
  };
  static constexpr int kKeyboardNone = 4;

  CSInfoTarget();
  ~CSInfoTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnHighlight(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnLoad() override;

  // The species of an age-group choice for a male or female person (any other choice: the adult).
  static Character::eSpecies GetSpeciesFromAgeGroup(int ageGroup, bool male);
  // The age-group choice of a species: 0 child, 1 teen, 3 elder, 2 any other.
  static int GetFlashAgeGroup(int species);

  const stCSInfoStatus& GetStatus() const { return m_status; }
  K2YTarget* GetKeyboard() const { return m_keyboard.get(); }
  int GetKeyboardPurpose() const { return m_keyboardPurpose; }

 private:
  void UpdateStatus(const char* name);
  void FirstUpdate();
  void LaunchKeyboard(int state);
  void RemoveKeyboard(bool confirmed);
  void ChangeSpeciesAndRandomize(Character::eSpecies species);
  void KeepFamilyName();

  std::unique_ptr<K2YTarget> m_keyboard;
  stCSInfoStatus m_status;
  int m_keyboardPurpose = kKeyboardNone;
};

class CSRandomizeTarget : public CSLevel2Base {
 public:
  CSRandomizeTarget();
  void SetVariable(const char* name, const char* value) override;
};

class CSValidateTarget : public CSLevel2Base {
 public:
  CSValidateTarget();
  void SetVariable(const char* name, const char* value) override;
  // The control "validate" confirms the person: the panel's exit flag.
  void OnButtonSelect(const char* name) override;
};

}  // namespace UI
