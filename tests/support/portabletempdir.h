// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tarvix::test {

// A path as io/ takes it: UTF-8 on every system.
inline std::string pathText(const std::filesystem::path& path)
{
    const std::u8string bytes = path.u8string();
    return {bytes.begin(), bytes.end()};
}

// A fresh folder under the system's temporary folder, named prefix and a random number, removed
// with everything in it. It needs std::filesystem alone, so it serves the tests that run on
// Windows too, where TempDir, which needs POSIX, does not.
class PortableTempDir {
public:
    explicit PortableTempDir(const std::string& prefix)
    {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
        std::filesystem::create_directory(path_);
    }
    PortableTempDir(const PortableTempDir&) = delete;
    PortableTempDir& operator=(const PortableTempDir&) = delete;
    ~PortableTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace tarvix::test
