#include "game/GameTypes.h"

void RegisterGameTypes() {}
