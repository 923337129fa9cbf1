#pragma once

// The farm stage on the data set the build ships (the build's Data folder):
// its files served from memory, and each test loading the configuration and
// pictures its objects read.

#include "core/Convert.h"
#include "world/ShippedData.h"
#include "zora/FarmFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace Farm
{
class ShippedFarmStage : public FarmStage
{
protected:
    void SetUp() override
    {
        FarmStage::SetUp();
        ASSERT_TRUE(std::filesystem::is_directory(World::SHIPPED_DATA)) << "build the target \"data\" first";
        files.read_chunk = UINT32_MAX;
        files.putFolder(World::SHIPPED_DATA.string());
    }

    void loadFiles(std::initializer_list<const char16_t*> paths)
    {
        for (const char16_t* path : paths)
            resources->load(path, 0);
    }
    // Every file under the folders whose extension is one of those given.
    void loadFolders(std::initializer_list<const char*> folders,
                     std::initializer_list<const char*> extensions = {".png"})
    {
        for (const char* folder : folders)
            for (const auto& entry : std::filesystem::recursive_directory_iterator(World::SHIPPED_DATA / folder))
                for (const char* extension : extensions)
                    if (entry.path().extension() == extension)
                        resources->load(
                            ANSI::fromUTF8(std::filesystem::relative(entry.path(), World::SHIPPED_DATA).string()), 0);
    }

    bool errorsLogged() const
    {
        for (const auto& line : logs.log.lines)
            if (line.first == LOG_ERROR)
                return true;
        return false;
    }
    // Lines logged as warnings or worse.
    size_t warnings() const
    {
        size_t n = 0;
        for (const auto& [level, text] : logs.log.lines)
            n += level <= LOG_WARNING ? 1 : 0;
        return n;
    }
};
} // namespace Farm
