#include "game/world/ETuksCam.h"

TuksCameraParameters ETuksCam::s_params;
