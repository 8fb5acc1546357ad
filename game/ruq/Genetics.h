// What a person inherits: hair colour and curliness, skin colour and tone, eye colour, the four
// face shapes, the three body shapes and the traits, chosen from the descriptions of its two
// parents. One Genetics wraps one description (not owned): the child's reads and writes it; each
// parent is given as the Genetics of that parent's description. Every draw uses the C library's
// rand().
#pragma once

#include <cstdint>

#include "game/simulator/goals/TraitManager.h"

class RuqTukDescription;

class Genetics {
 public:
  // Skin colours 0 and 1 are light, 2 is dark; any other belongs to neither group.
  static constexpr unsigned char kDarkSkin = 2;
  // The Hair part's clothing flag of curly hair.
  static constexpr uint32_t kCurlyHairFlag = 0x20;
  // A trait taken from a parent or drawn must be visible to this age group or a younger one.
  static constexpr uint8_t kMaxInheritedAgeGroup = 2;

  explicit Genetics(RuqTukDescription* owner) : m_owner(owner) {}
  virtual ~Genetics() = default;
  Genetics(const Genetics&) = delete;
  Genetics& operator=(const Genetics&) = delete;
  RuqTukDescription* GetOwner() const { return m_owner; }

  // Hair, skin, eyes, face, body and traits, in that order, each from (first, second).
  void SelectGenesFromParents(const Genetics& first, const Genetics& second);
  void SelectHairGenes(const Genetics& first, const Genetics& second);
  void SelectSkinGenes(const Genetics& first, const Genetics& second);
  void SelectEyesGenes(const Genetics& first, const Genetics& second);
  void SelectFacialTraits(const Genetics& first, const Genetics& second);
  void SelectBodyMorph(const Genetics& first, const Genetics& second);
  void SelectTraits(const Genetics& first, const Genetics& second);

  // One trait of the parent's list the manager accepts (drawn without putting back); false when
  // none is left.
  static bool PickOneTraitFromParent(const Genetics& parent, Simulation::TraitManager& traits);
  // Draws traits from the dictionary until `count` more were added. Every draw is remembered: once
  // every trait kind has been drawn the drawing stops, so a dictionary with too few acceptable
  // traits gives fewer rather than drawing for ever. Answers how many were added.
  static int SelectRandomTraits(int count, Simulation::TraitManager& traits);

  // Forwarded to the description.
  int GetHairColor() const;
  void SetHairColor(int color);
  int GetEyesColor() const;
  void SetEyesColor(int color);
  unsigned char GetSkinColor() const;
  unsigned char& SkinColor();
  unsigned char GetSkinTone() const;
  unsigned char& SkinTone();
  float GetMorphTargetValue(int region) const;
  void SetMorphTargetValue(int region, float value);
  Simulation::TraitManager& GetTraitManager() const;
  void SetTraitManager(const Simulation::TraitManager& traits);
  bool IsDarkSkinned() const { return GetSkinColor() == kDarkSkin; }
  bool IsLightSkinned() const { return GetSkinColor() < kDarkSkin; }
  bool HasCurlyHair() const;

  // The draws: the first value when rand() is even, the second when odd; a whole number between
  // the two (either order), both included; a real number between the two.
  template <typename T>
  static T PickOne(T a, T b);
  static unsigned char DiscreteRandom(unsigned char a, unsigned char b);
  static float ContinuousRandom(float a, float b);

 private:
  RuqTukDescription* m_owner;
};
