// A person's appearance description: body, face, clothing and the person kind it describes.
// PENDING(RuqTukDescription): the description itself, its creation from parents and its
// re-randomising for a new age.
#pragma once

class RuqTukDescription {
 public:
  RuqTukDescription() = default;
  RuqTukDescription(const RuqTukDescription&) = delete;
  RuqTukDescription& operator=(const RuqTukDescription&) = delete;
};
