#include "ui/targets/SaveGameTarget.h"

std::atomic<bool> g_backgroundSaveInProgress = false;
