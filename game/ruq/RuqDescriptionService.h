// Installs the person description service of the object catalogue: player-made persons' selectors
// get, save and load whole descriptions (RuqTukDescription, streamed without their marker after the
// save's identifier).
#pragma once

void InstallRuqDescriptionService();
