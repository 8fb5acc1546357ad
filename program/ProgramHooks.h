// The hooks through which the layers above the engine answer its questions, installed before
// anything of the game runs. The program installs them, and so do the whole-program tests and
// benchmarks, so that they boot the game as the program does.
#pragma once

#include "game/app/GameFlowLinks.h"
#include "game/app/WeatherManagerMaker.h"
#include "game/audio/GameSoundHooks.h"
#include "game/interactor/CameraServiceLinks.h"
#include "game/interactor/InteractorServiceLinks.h"
#include "game/world/ETuksCam.h"
#include "game/world/ObjectCameraLinks.h"
#include "ui/targets/EngineHooks.h"
#include "ui/targets/GameHooks.h"

inline void InstallProgramHooks() {
  InstallEngineHooks();
  InstallGameUi();
  InstallStateMachineScreens();
  InstallGameSound();
  InstallWeatherManagerMaker();
  InstallObjectCameraLinks();
  ETuksCam::InstallRideHooks();
  InstallGameFlowLinks();
  InstallInteractorServiceLinks();
  InstallCameraServiceLinks();
}
