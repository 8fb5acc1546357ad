/*
 * Keeps the one table of screen hooks, all null until a table is copied in.
 */
#include "game/statemachine/StateMachineScreens.h"

namespace {
StateMachineScreens s_screens;
}  // namespace

void SetStateMachineScreens(const StateMachineScreens& screens) { s_screens = screens; }
const StateMachineScreens& GetStateMachineScreens() { return s_screens; }
