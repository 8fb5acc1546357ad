/*
 * Holds one copied table of view callbacks, so the caller's struct need not outlive installation.
 */
#include "game/ruq/creation/RuqCreationViews.h"

namespace {
RuqCreationViews g_views;
}  // namespace

void SetRuqCreationViews(const RuqCreationViews* views) {
  g_views = views != nullptr ? *views : RuqCreationViews();
}

const RuqCreationViews& GetRuqCreationViews() { return g_views; }
