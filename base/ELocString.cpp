#include "base/ELocString.h"

const unsigned short ELocString::s_empty[1] = {0};
