#include "game/physics/Phys2DWorld.h"

// The adapter the game uses, built once here.
template class Phys2DWorldOf<GameObject>;
