/*
 * Fills a table of capture-free callbacks through which the object catalogue creates, frees,
 * streams and names person descriptions.
 */
#include "game/ruq/RuqDescriptionService.h"

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/objects/PersonDescriptionService.h"

void InstallRuqDescriptionService() {
  PersonDescriptionService service;
  // The caller owns the returned object and must release it through destroy below.
  service.create = [](int species) { return new RuqTukDescription(species); };
  service.destroy = [](RuqTukDescription* description) { delete description; };
  service.stream = [](RuqTukDescription* description, ReconBuffer* buffer, int version) {
    description->DoStream(buffer, version, false);
  };
  // Dereferences without a null check, so the selector needs a description first.
  service.firstName = [](const RuqTukDescription* description) {
    return description->GetFirstName();
  };
  service.lastName = [](const RuqTukDescription* description) {
    return description->GetLastName();
  };
  // Stays in force until another call replaces it; an empty service removes it.
  SetPersonDescriptionService(service);
}
