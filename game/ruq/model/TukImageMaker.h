// The person's image maker: which body parts the image draws (the models of an image model set of
// the character model), the skeleton and neutral idle pose by species, and the lower camera of the
// children.
#pragma once

#include <cstdint>

#include "game/ruq/model/CharacterImageMaker.h"

class TukImageMaker : public CharacterImageMaker {
 public:
  static constexpr int kImageModels = 25;
  // The pose and the skeleton by species: the adults' for species 0, 2, 3, 4, 6 and 7, the
  // children's for 1 and 5.
  static uint32_t DefaultAnimID(Character::eSpecies species);
  static uint32_t SkeletonID(Character::eSpecies species);

  explicit TukImageMaker(TukModelPVN6* model);
  ~TukImageMaker() override;

  bool Init() override;
  void SetToDefaultValues();
  void Shutdown() override;
  void Reset() override;
  void SetSpecies(Character::eSpecies species) override;
  void SetModel(Character::eBodyPart bodyPart, const EIStaticModel* model) override;
  // The held model's placed models of the body parts of the image model set.
  void SetImageModels(int set);
  void SetPortraitModels() override {}
  void PoseCharacter(ERC* rc) override;
  // Draws only the stored image models.
  void RenderCharacter(ERC* rc) override;

  const EIStaticModel* GetImageModel(int bodyPart) const {
    return bodyPart >= 0 && bodyPart < kImageModels ? m_imageModels[bodyPart] : nullptr;
  }

 private:
  const EIStaticModel* m_imageModels[kImageModels] = {};
};
