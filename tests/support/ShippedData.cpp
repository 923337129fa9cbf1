/*
 * Maps files of the built data folder into the memory file manager under their relative paths,
 * then loads them from there. Problems travel as text: the message raised by a load is caught and
 * returned behind the file's path, and an empty string means success. The folder loader walks the
 * real directories and passes each regular file to the single-file loader.
 */
#include "support/ShippedData.h"

#include "support/TestPaths.h"
#include "core/WString.h"
#include "resources/ResourceManager.h"
#include "support/RaisedMessage.h"

#include <cstdint>

namespace Fixtures
{
// Set during dynamic initialisation, so initialisers of globals in other source files must not
// rely on it.
const std::filesystem::path SHIPPED_DATA = std::filesystem::path(Fixtures::buildDir()) / "Data";

::testing::AssertionResult shippedDataBuilt(const std::string& folder)
{
    if (std::filesystem::is_directory(SHIPPED_DATA / folder))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (SHIPPED_DATA / folder).string()
                                         << " is missing: build the target \"data\" first";
}

std::string loadShippedFile(MemoryFileManager& files, cResourceManager& resources, const std::string& rel)
{
    const std::filesystem::path path = SHIPPED_DATA / rel;
    if (!std::filesystem::is_regular_file(path))
        return rel + ": not shipped";
    // The shipped files are large: one read hands out a whole file.
    files.read_chunk = UINT32_MAX;
    const WString virtualPath = ANSI::fromUTF8(rel);
    files.putReal(virtualPath, path.string());
    const std::string problem = raisedMessage([&] { resources.load(virtualPath, 0); });
    return problem.empty() ? problem : rel + ": " + problem;
}

std::string loadShippedFolders(MemoryFileManager& files, cResourceManager& resources,
                               std::initializer_list<const char*> folders)
{
    // The directory iterator throws when a folder is missing, so check with shippedDataBuilt()
    // first. Files loaded before the first problem stay loaded.
    for (const char* folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SHIPPED_DATA / folder))
            if (entry.is_regular_file()) {
                // The generic form has forward slashes on Windows too, which keeps the virtual
                // paths the same on each platform.
                const std::string rel = std::filesystem::relative(entry.path(), SHIPPED_DATA).generic_string();
                const std::string problem = loadShippedFile(files, resources, rel);
                if (!problem.empty())
                    return problem;
            }
    return std::string();
}
} // namespace Fixtures
