#include "ui/targets/YulpHomeButton.h"

int HomeButton_DiskEjectUpdate() { return 0; }
