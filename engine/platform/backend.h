#pragma once
// The backend interface lives in engine/core, which drives it.
#include "engine/core/backend.h"
