// The body parts with geometry of their own (kinds 0 to 10): the clothing-set rows give their
// models, texture variations, icons, dress-set flags, hit points and armour.
#pragma once

#include "game/ruq/TukBodyPart.h"

class TukModeledBodyPart : public TukBodyPart {
 public:
  void DoStream(ReconBuffer* stream, int version) override;
  bool IsValid(bool fix, bool report) override;
  virtual bool IsValidModelIndex(bool fix, bool report);
  virtual bool IsRequiredBodyPart() const;
  EString GetModelName() const;
  virtual uint32_t GetModelID() const;
  // Sets dyes[0] to dyes[8] to 1 for each dye the variation's name asks for, 0 otherwise.
  void GetRequiredDyesForTextureVariation(unsigned char variation, short* dyes) const;
  void SwitchToFirstAvailableDegradationStage() override;
  void SwitchToFirstAvailableStyle() override;
};
