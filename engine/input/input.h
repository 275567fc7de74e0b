#pragma once
// The input state lives in engine/core, which owns it for the world.
#include "engine/core/input.h"
