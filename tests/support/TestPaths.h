#pragma once

// Where the tests find the sources, the build and their fixtures (absolute
// folders). Defined in a file the build writes; no other test object
// depends on where the tree sits.

namespace Fixtures
{
const char* sourceDir();
const char* buildDir();
const char* fixturesDir();
} // namespace Fixtures
