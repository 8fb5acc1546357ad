#include "ui/targets/TRCTarget.h"

const char* TRCTarget::s_showing = nullptr;
