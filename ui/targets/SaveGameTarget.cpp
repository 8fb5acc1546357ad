#include "ui/targets/SaveGameTarget.h"

bool g_backgroundSaveInProgress = false;
