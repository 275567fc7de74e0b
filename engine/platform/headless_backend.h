#pragma once
// The headless backend lives in engine/core: it is the world's default.
#include "engine/core/headless_backend.h"
