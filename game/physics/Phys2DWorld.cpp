#include "game/physics/Phys2DWorld.h"

#include "game/objects/GameObject.h"

// The adapter the game uses, built once here.
template class Phys2DWorldOf<GameObject>;
