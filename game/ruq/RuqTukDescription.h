// A person's appearance description: body, face, clothing and the person kind it describes.
// PENDING(RuqTukDescription): the description itself, its creation from parents and its
// re-randomising for a new age.
#pragma once

class RuqTukDescription {
 public:
  static constexpr int kNameLength = 32;
  // Gender values.
  static constexpr unsigned kGenderMale = 0x1000;
  static constexpr unsigned kGenderFemale = 0x2000;

  RuqTukDescription() = default;
  explicit RuqTukDescription(int species) : m_species(species) {}
  RuqTukDescription(const RuqTukDescription&) = delete;
  RuqTukDescription& operator=(const RuqTukDescription&) = delete;
  // The age in years the description gives (the flag is unused here) and the current dress set.
  int GetAgeFromDescription(bool flag) const { return (void)flag, m_age; }
  void SetAge(int years) { m_age = years; }
  int GetCurrentDressSet() const { return m_dressSet; }
  void SetCurrentDressSet(int set) { m_dressSet = set; }
  int GetSpecies() const { return m_species; }
  unsigned GetGender() const { return m_gender; }
  void SetGender(unsigned gender) { m_gender = gender; }
  // The first and last names: 32 16-bit characters each, terminated.
  unsigned short* GetFirstName() { return m_firstName; }
  unsigned short* GetLastName() { return m_lastName; }
  const unsigned short* GetFirstName() const { return m_firstName; }
  const unsigned short* GetLastName() const { return m_lastName; }
  // Takes over everything the other description holds.
  void CopyFrom(const RuqTukDescription& other) {
    m_age = other.m_age;
    m_dressSet = other.m_dressSet;
    m_species = other.m_species;
    m_gender = other.m_gender;
    for (int i = 0; i < kNameLength; ++i) {
      m_firstName[i] = other.m_firstName[i];
      m_lastName[i] = other.m_lastName[i];
    }
  }

 private:
  int m_age = 0;
  int m_dressSet = 0;
  int m_species = 0;
  unsigned m_gender = 0;
  unsigned short m_firstName[kNameLength] = {};
  unsigned short m_lastName[kNameLength] = {};
};
