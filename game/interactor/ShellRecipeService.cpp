/*
 * Keeps one program-wide copy of the service table, its pointers null until SetShellRecipeService
 * replaces them all together.
 */
#include "game/interactor/ShellRecipeService.h"

namespace InteractorModule {

namespace {
ShellRecipeService s_shellRecipes;
}  // namespace

void SetShellRecipeService(const ShellRecipeService& service) { s_shellRecipes = service; }

const ShellRecipeService& GetShellRecipeService() { return s_shellRecipes; }

}  // namespace InteractorModule
