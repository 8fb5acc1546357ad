// Installs the shell recipes' answers where the game asks for them: the shell placement tool's
// recipe service, the level's reset of a lot's shell, and the end of the build/buy utilities with
// the game's singletons.
#pragma once

void InstallShellRecipeLinks();
