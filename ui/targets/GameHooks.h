// The screens' answers to what the game's state machines ask of them (the loading screen, the
// HOME-button menu, the controller messages, the generic dialog). The game program installs them
// once at start-up, before the state machines run.
#pragma once

void InstallStateMachineScreens();
// The user interface's answers to the game (GameUi): its start-up and reset, the viewer's
// navigation steps and movie calls; also the system message queue's part in the targets' ready
// signal.
void InstallGameUi();

struct GameUi;
// The pie menu's part of the game's UI service and of the objects' world hooks: the player's
// builder, the menu built for the objects under the cursor, its availability for the cursor, and
// the menu told of objects that leave the world. InstallGameUi adds them.
void AddPieMenuHooks(GameUi* ui);
