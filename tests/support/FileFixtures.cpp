/*
 * Backs tests with real files. The folder object creates a uniquely named directory and removes
 * the tree when it is destroyed. Text goes through the byte functions, so line endings and
 * encoding pass unchanged.
 */
#include "support/FileFixtures.h"

#include "platform/Files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Fixtures
{
TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tk-test-XXXXXX";
    // mkdtemp writes the unique name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = name.data();
}

TempFolder::~TempFolder()
{
    Platform::removeTree(m_path);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    size_t slash = path.rfind('/');
    // For "a/b/c.txt" this creates "a/b"; a bare name or a file directly under the root has no
    // parent to create.
    if (slash != std::string::npos && slash > 0)
        Platform::createDirectories(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeText(const std::string& path, const std::string& text)
{
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> readBytes(const std::string& path)
{
    // A stream that failed to open yields no characters, so a missing file reads like an empty
    // one.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path)
{
    std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}
} // namespace Fixtures
