#pragma once

#include "core/ProgramResources.h"

// The program's hardware cursors: the resource sets 10000 (current systems)
// and 11000 (the classic set), 18 each, kind k in state s at set + 3k + s.
// The current set draws from "Cursors/" of the data set, the classic one
// from "Cursors/Classic/".
const sCursorResource* programCursors(int& count);
