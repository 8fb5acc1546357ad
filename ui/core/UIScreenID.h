// The identifier of a managed screen.
#pragma once

// A managed screen, 1 to 33; 0 none.
using UIScreenID = int;
