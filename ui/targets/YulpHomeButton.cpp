#include "ui/targets/YulpHomeButton.h"

bool YulpHomeButton::s_enabled = true;

int HomeButton_DiskEjectUpdate() { return 0; }
