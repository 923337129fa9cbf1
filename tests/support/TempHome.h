#pragma once

// A private home for a test that runs the engine: HOME and the XDG data,
// state and config folders point into a fresh temporary folder (with "tmp"
// for the force log) while it lives, and are put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace Fixtures
{
class TempHome
{
public:
    explicit TempHome(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        for (const char* sub : {"data", "state", "config", "tmp"})
            std::filesystem::create_directories(m_path / sub);
        set("HOME", m_path);
        set("XDG_DATA_HOME", m_path / "data");
        set("XDG_STATE_HOME", m_path / "state");
        set("XDG_CONFIG_HOME", m_path / "config");
    }
    ~TempHome()
    {
        for (auto& [name, value] : m_saved) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path tmp() const { return m_path / "tmp"; }

private:
    void set(const std::string& name, const std::filesystem::path& value)
    {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old != nullptr ? old : "");
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::filesystem::path m_path;
    std::vector<std::pair<std::string, std::string>> m_saved;
};
} // namespace Fixtures
