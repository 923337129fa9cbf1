#pragma once

namespace Fixtures
{
// Once per process, before any program is built: the program runs headless
// on the null back ends, errors are thrown instead of ending the process,
// message boxes are recorded instead of shown, and the farm's objects are
// made as the program makes them (also where a test builds a field without
// the program around it).
void prepareHeadlessProgram();
} // namespace Fixtures
