#pragma once

// Marks what the engine library exports to the program. The library is built
// with default visibility, so this mostly documents the public surface; it
// also keeps the door open for a hidden-by-default build.
#define TK_API __attribute__((visibility("default")))
