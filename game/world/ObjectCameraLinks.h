// The scripted camera of the behaviour machine reaches the current camera through the camera
// manager: installed once at start-up into `cXObject::sPresentationHooks`.
#pragma once

void InstallObjectCameraLinks();
