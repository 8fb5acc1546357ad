#include "game/level/ERLevel.h"

ERLevel::~ERLevel() = default;
