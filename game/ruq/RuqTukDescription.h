// A person's appearance description: body, face, clothing and the person kind it describes.
// PENDING(RuqTukDescription): the description itself, its creation from parents and its
// re-randomising for a new age.
#pragma once

class RuqTukDescription {
 public:
  RuqTukDescription() = default;
  RuqTukDescription(const RuqTukDescription&) = delete;
  RuqTukDescription& operator=(const RuqTukDescription&) = delete;
  // The age in years the description gives (the flag is unused here) and the current dress set.
  int GetAgeFromDescription(bool flag) const { return (void)flag, m_age; }
  void SetAge(int years) { m_age = years; }
  int GetCurrentDressSet() const { return m_dressSet; }
  void SetCurrentDressSet(int set) { m_dressSet = set; }

 private:
  int m_age = 0;
  int m_dressSet = 0;
};
