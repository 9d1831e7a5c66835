// SPDX-License-Identifier: MIT
#pragma once

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// These helpers throw instead of asserting, so GoogleTest and QtTest suites share them: GoogleTest
// reports the exception's text, QtTest suites wrap a call in QVERIFY_THROWS_NO_EXCEPTION.
namespace tarvix::test {

// What a failed system call on path says, as a test wants to read it.
inline std::runtime_error setupFailure(const char* call, const std::string& path)
{
    return std::runtime_error(std::string(call) + " " + path + ": " + std::strerror(errno));
}

// A fresh folder under the system's temporary folder, removed with everything in it, whatever
// permissions a test left inside. Others may enter it, so a test can walk it as another user.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvix-test-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw setupFailure("mkdtemp", pattern);
        path_ = pattern;
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                    std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A file of size bytes; past a few bytes it is sparse, so sizes above 4 GiB cost no disk.
inline void makeFile(const std::string& path, off_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw setupFailure("open", path);
    const bool sized = ::ftruncate(fd, size) == 0;
    const auto failure = setupFailure("ftruncate", path);
    ::close(fd);
    if (!sized)
        throw failure;
}

inline void makeFolder(const std::string& path, mode_t mode = 0755)
{
    if (::mkdir(path.c_str(), mode) != 0)
        throw setupFailure("mkdir", path);
    if (::chmod(path.c_str(), mode) != 0) // past the umask
        throw setupFailure("chmod", path);
}

inline void makeLink(const std::string& target, const std::string& path)
{
    if (::symlink(target.c_str(), path.c_str()) != 0)
        throw setupFailure("symlink", path);
}

} // namespace tarvix::test
