#pragma once

// Tests of the data set the build ships (the build's Data folder): its files
// served from memory to a resource manager of their own.

#include "support/TestPaths.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace World
{
inline const std::filesystem::path SHIPPED_DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";

struct ShippedDataTest : ::testing::Test
{
    MemoryFileManager files;
    MemorySettings settings;
    std::unique_ptr<cResourceManager> resources;

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_directory(SHIPPED_DATA)) << "build the target \"data\" first";
        files.read_chunk = UINT32_MAX;
        files.putFolder(SHIPPED_DATA.string());
        resources = std::make_unique<cResourceManager>();
    }

    // The configuration file, loaded.
    iUIni* ini(const WString& path)
    {
        resources->load(path, 0);
        return resources->getUIni(path);
    }
};
} // namespace World
