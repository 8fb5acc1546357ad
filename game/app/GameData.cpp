#include "game/app/GameData.h"

GameData _gd;
