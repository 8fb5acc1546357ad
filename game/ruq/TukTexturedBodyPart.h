// The body parts that are only a texture on the skin (kinds 11 to 24): one model, model code 0 and
// style 0; the clothing set picks a texture and the texture index a variation of it.
#pragma once

#include "game/ruq/TukBodyPart.h"

class TukTexturedBodyPart : public TukBodyPart {
 public:
  void DoStream(ReconBuffer* stream, int version) override;
  int GetTexturedBodyPartIndex() const { return GetType() - Character::kEyes; }
  unsigned char GetNumValidStyles(unsigned char code) const override {
    return GetNumPossibleStyles(code);
  }
  unsigned char GetNumPossibleModels() const override { return 1; }
  bool IsGeneric() const override { return false; }
  void SwitchToFirstAvailableDegradationStage() override { SwitchToFirstAvailableStyle(); }
  void SwitchToFirstAvailableStyle() override;
};
