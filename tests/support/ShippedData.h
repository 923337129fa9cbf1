#pragma once

// The data set the build ships (the build's Data folder), served to tests
// from memory: files or whole folders under their paths relative to it, each
// loaded into a resource manager as the game loads it.

#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

class cResourceManager;

namespace Fixtures
{
extern const std::filesystem::path SHIPPED_DATA;

// The build made the data set: the folder (relative to it) exists.
::testing::AssertionResult shippedDataBuilt(const std::string& folder = "");

// Serves the shipped file under its relative path, read whole, and loads
// it. Returns "<path>: <what the loading raised>", or "" when it loaded.
std::string loadShippedFile(MemoryFileManager& files, cResourceManager& resources, const std::string& rel);
// Every file under the folders, as above; returns the first problem.
std::string loadShippedFolders(MemoryFileManager& files, cResourceManager& resources,
                               std::initializer_list<const char*> folders);
} // namespace Fixtures
