#pragma once
// A private temporary folder for a test, optionally made the user's home: HOME and the XDG
// folders point into it while the holder lives, and everything goes when it ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velmora-h-XXXXXX").string();
        if (::mkdtemp(tmpl.data()))
            m_path = tmpl;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

    // Creates a file with `bytes` (and its folders).
    std::string Write(const std::string& name, const std::string& bytes = "x") const
    {
        std::filesystem::path p = m_path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string MakeFolder(const std::string& name) const
    {
        std::filesystem::create_directories(m_path / name);
        return (m_path / name).string();
    }

private:
    std::filesystem::path m_path;
};

// Points HOME and the XDG folder variables into a fresh temporary home.
class TempHome : public TempFolder {
public:
    TempHome()
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (*this / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (*this / ".local/share").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (*this / "etc/xdg").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (*this / "usr/share").c_str(), 1);
    }
    ~TempHome()
    {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                ::setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    // Writes the user-dirs.dirs file with the given lines.
    void SetUserDirs(const std::string& lines) const { Write(".config/user-dirs.dirs", lines); }

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};
    std::vector<std::optional<std::string>> m_saved;
};
