// What the object catalogue asks of person descriptions, which live above it: a new description of
// a species, its release, its stream in a save and its names. The persons' appearance code installs
// it once at start-up. Without it a player-made person's selector only records that it is one, and
// a save holds the description's identifier alone.
#pragma once

class ObjSelector;
class ReconBuffer;
class RuqTukDescription;

struct PersonDescriptionService {
  // A new description built whole for the species (0: adult male); the caller releases it.
  RuqTukDescription* (*create)(int species) = nullptr;
  void (*destroy)(RuqTukDescription* description) = nullptr;
  // Reads or writes the description after its identifier (the identifier is the caller's).
  void (*stream)(RuqTukDescription* description, ReconBuffer* buffer, int version) = nullptr;
  // The description's first and last names (32 units, ended with 0).
  const unsigned short* (*firstName)(const RuqTukDescription* description) = nullptr;
  const unsigned short* (*lastName)(const RuqTukDescription* description) = nullptr;
};

const PersonDescriptionService& GetPersonDescriptionService();
// Replaces the service; an empty one takes it away.
void SetPersonDescriptionService(const PersonDescriptionService& service);
// Whether every operation is installed.
bool HasPersonDescriptionService();

// A selector's own description, made through the service: the selector holds it until the object
// catalogue destroys the selector or the selector adopts another, and it is then released through
// the service's destroy. A description set with ObjSelector::SetTukDescription stays its setter's.
void AdoptPersonDescription(ObjSelector* selector, RuqTukDescription* description);
// Releases the selector's description when the selector owns it (the selector then holds none).
void ReleasePersonDescription(ObjSelector* selector);
