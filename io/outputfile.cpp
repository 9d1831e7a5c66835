// SPDX-License-Identifier: MIT
#include "outputfile.h"

#include "systemerror.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvix {
namespace {

constexpr int maxLinkHops = 40; // as the system itself follows

// The path of the file that path leads to through its links; path itself when it is no link.
std::string followLinks(std::string path)
{
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        std::string target(256, '\0');
        ssize_t got;
        while ((got = ::readlink(path.c_str(), target.data(), target.size()))
            == static_cast<ssize_t>(target.size()))
            target.resize(target.size() * 2);
        if (got < 0)
            return path;
        target.resize(static_cast<std::size_t>(got));
        const std::size_t slash = path.rfind('/');
        if (target.starts_with('/') || slash == std::string::npos)
            path = target;
        else
            path = path.substr(0, slash + 1) + target;
    }
    return path;
}

// A name beside name that no one else picks: hidden, and short enough for any file system.
std::string temporaryName(const std::string& name)
{
    static std::atomic<unsigned> made{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "-"
        + std::to_string(made.fetch_add(1)) + "-" + std::to_string(now % 1000000007) + ".tmp";
}

// Gives the new file the owner and permission bits of the one it replaces.
bool takeOver(int fd, const struct stat& old)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

} // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path))
{
    if (openBeside(followLinks(path_)))
        return;
    do
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw pathFailure(path_, errno);
}

// Opens a new file in target's folder, without a name if the file system allows, so that not
// even a kill leaves it behind. False when the target is to be written in place.
bool OutputFile::openBeside(const std::string& target)
{
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists
            ? !S_ISREG(old.st_mode) || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0
            : errno != ENOENT)
        return false; // what cannot be replaced fails, or is written, in place as it would be
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    name_ = slash == std::string::npos ? target : target.substr(slash + 1);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || name_.empty()) {
        discard();
        return false;
    }
    // Created private when it replaces a file, until it has taken over that file's bits.
    const mode_t mode = exists ? 0600 : 0666;
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    while (fd_ < 0) {
        temporary_ = temporaryName(name_);
        fd_ = ::openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) {
            temporary_.clear();
            discard();
            return false;
        }
    }
    if (exists && !takeOver(fd_, old)) {
        discard();
        return false;
    }
    return true;
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (folder_ >= 0) {
        if (!temporary_.empty())
            ::unlinkat(folder_, temporary_.c_str(), 0);
        ::close(std::exchange(folder_, -1));
    }
    temporary_.clear();
}

void OutputFile::write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd_, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw pathFailure(path_, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::close()
{
    const auto fail = [this](int error) {
        discard();
        return pathFailure(path_, error);
    };
    if (folder_ < 0) {
        // The descriptor is gone whatever close reports, so it is never closed twice.
        if (::close(std::exchange(fd_, -1)) != 0)
            throw pathFailure(path_, errno);
        return;
    }
    if (::fsync(fd_) != 0)
        throw fail(errno);
    if (temporary_.empty()) {
        // A file without a name gets one through its descriptor's entry in /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        while (true) {
            temporary_ = temporaryName(name_);
            if (::linkat(AT_FDCWD, self.c_str(), folder_, temporary_.c_str(), AT_SYMLINK_FOLLOW)
                == 0)
                break;
            const int error = errno;
            if (error != EEXIST) {
                temporary_.clear();
                throw fail(error);
            }
        }
    }
    if (::close(std::exchange(fd_, -1)) != 0)
        throw fail(errno);
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        throw fail(errno);
    temporary_.clear();
    ::fsync(folder_); // so that the rename, too, outlasts a crash; the file is complete anyway
    ::close(std::exchange(folder_, -1));
}

} // namespace tarvix
