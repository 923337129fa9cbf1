#pragma once

#include "core/ProgramResources.h"

// The program's resources for the engine: the window icon, drawn once from
// simple shapes (sky, sun, a green hill and a palm).
const sProgramResources& programResources();
