// SPDX-License-Identifier: MIT
#include "outputfile.h"

#include "systemerror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace tarvix {
namespace {

constexpr int maxLinkHops = 40; // as the system itself follows
constexpr int maxTemporaryTries = 1000; // so many taken names mean a folder that is being played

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

// What the temporaries beside name begin with: hidden, and short enough for any file system.
std::string temporaryPrefix(const std::string& name)
{
    return "." + name.substr(0, 200) + ".";
}

// This process's temporary number n beside name. Another process, or another save of this one,
// may hold it: whoever takes a name takes it exclusively and tries the next when it is taken.
std::string temporaryName(const std::string& name, int n)
{
    return temporaryPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

// The value of a decimal number as std::to_string writes it (no sign, no leading zero).
std::optional<unsigned long> plainNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0')
        || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    unsigned long value = 0;
    for (const char c : digits)
        value = value * 10 + static_cast<unsigned long>(c - '0');
    return value;
}

// The process whose temporary beside name entry is, when entry is named exactly as one.
std::optional<pid_t> makerOf(std::string_view entry, const std::string& name)
{
    const std::string prefix = temporaryPrefix(name);
    constexpr std::string_view suffix = ".tmp";
    if (entry.size() <= prefix.size() + suffix.size() || !entry.starts_with(prefix)
        || !entry.ends_with(suffix))
        return std::nullopt;
    entry = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    const std::size_t dash = entry.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto pid = plainNumber(entry.substr(0, dash));
    if (!pid || *pid == 0 || *pid > INT_MAX || !plainNumber(entry.substr(dash + 1)))
        return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// Removes the named temporaries beside name that this user's saves left when they were killed
// (a file system without unnamed files, or a system without /proc, gives a save only named
// ones). A temporary whose process still runs is left alone, as is anything not named exactly
// as one or not a plain file of this user.
void removeStaleTemporaries(int folder, const std::string& name) noexcept
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR* const entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const auto maker = makerOf(entry->d_name, name);
        if (!maker || ::kill(*maker, 0) == 0 || errno != ESRCH)
            continue;
        struct stat status;
        if (::fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

// Gives the new file the first free temporary name beside name through take(name), which
// fails with EEXIST for a name that is taken. Empty when none could be had; errno says why.
template <class Take> std::string firstFreeTemporary(const std::string& name, Take take)
{
    for (int n = 0; n < maxTemporaryTries; ++n) {
        std::string temporary = temporaryName(name, n);
        if (take(temporary.c_str()))
            return temporary;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// What a call that fills a buffer fills in, for the calls that tell the size they need when
// given none; nullopt with errno set when the call fails.
template <class Call> std::optional<std::string> filled(Call call)
{
    std::string buffer;
    while (true) {
        const ssize_t needed = call(nullptr, 0);
        if (needed < 0)
            return std::nullopt;
        buffer.resize(static_cast<std::size_t>(needed));
        const ssize_t got = call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return buffer;
        }
        if (errno != ERANGE) // else it grew in between: ask again
            return std::nullopt;
    }
}

// Gives the new file the extended attributes of the one at path, its POSIX ACLs among them.
bool copyAttributes(const std::string& path, int fd)
{
    const auto names = filled(
        [&](char* list, std::size_t size) { return ::listxattr(path.c_str(), list, size); });
    if (!names)
        return errno == ENOTSUP; // a file system without them has none to lose
    for (std::size_t at = 0; at < names->size();) {
        const std::string name = names->c_str() + at;
        at += name.size() + 1;
        const auto value = filled([&](char* buffer, std::size_t size) {
            return ::getxattr(path.c_str(), name.c_str(), buffer, size);
        });
        if (!value) {
            if (errno == ENODATA) // removed since it was listed
                continue;
            return false;
        }
        // One the new file has already (a security label the system gives) needs no setting,
        // which its user may not be allowed.
        const auto own = filled([&](char* buffer, std::size_t size) {
            return ::fgetxattr(fd, name.c_str(), buffer, size);
        });
        if (own != value && ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// Gives the new file the owner, permission bits and attributes of the one it replaces.
bool takeOver(int fd, const struct stat& old, const std::string& path)
{
    struct stat now;
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner, which clears the set-id bits and capabilities, and before the ACLs,
    // which set the group bits as the old file has them anyway.
    return ::fchmod(fd, old.st_mode & 07777) == 0 && copyAttributes(path, fd);
}

// The path by which the system names an unnamed file, so that linkat can give it a name.
std::string descriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Writes all of data at offset 0 on; written says how much made it, also on a failure.
bool writeAt(int fd, std::string_view data, std::size_t& written)
{
    for (written = 0; written < data.size();) {
        const ssize_t now = ::pwrite(
            fd, data.data() + written, data.size() - written, static_cast<off_t>(written));
        if (now < 0 && errno != EINTR)
            return false;
        if (now > 0)
            written += static_cast<std::size_t>(now);
    }
    return true;
}

// The first size bytes of the file that fd has open for writing, read through path (fewer if
// it has fewer); empty when its user may not read it. Nullopt when reading fails.
std::optional<std::string> readStart(int fd, const std::string& path, std::size_t size)
{
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat written, read;
    if (reader < 0 || ::fstat(fd, &written) != 0 || ::fstat(reader, &read) != 0
        || read.st_dev != written.st_dev || read.st_ino != written.st_ino) {
        if (reader >= 0)
            ::close(reader);
        return std::string();
    }
    std::string data(size, '\0');
    std::size_t got = 0;
    int error = 0;
    while (got < size) {
        const ssize_t now = ::pread(reader, data.data() + got, size - got, static_cast<off_t>(got));
        if (now == 0 || (now < 0 && errno != EINTR)) {
            error = now < 0 ? errno : 0;
            break;
        }
        if (now > 0)
            got += static_cast<std::size_t>(now);
    }
    ::close(reader);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    data.resize(got);
    return data;
}

} // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path))
{
    const std::string target = followLinks(path_);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    const bool missing = !exists && errno == ENOENT;
    // A file with other names is written in place, so that each of them shows what was written.
    const bool replaceable = missing
        || (exists && S_ISREG(old.st_mode) && old.st_nlink == 1
            && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0);
    if (!replaceable || !openBeside(target, exists ? &old : nullptr))
        openInPlace();
}

// Opens a new file in target's folder, without a name if the system allows, so that not even
// a kill leaves it behind. False when the target is to be written in place.
bool OutputFile::openBeside(const std::string& target, const struct stat* old)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    name_ = slash == std::string::npos ? target : target.substr(slash + 1);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0 || name_.empty()) {
        discard();
        return false;
    }
    // Created private when it replaces a file, until it has taken over that file's bits.
    const mode_t mode = old ? 0600 : 0666;
    fd_ = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    struct stat named;
    if (fd_ >= 0 && ::lstat(descriptorPath(fd_).c_str(), &named) != 0)
        ::close(std::exchange(fd_, -1)); // without /proc it could never be given a name
    if (fd_ < 0) {
        temporary_ = firstFreeTemporary(name_, [&](const char* name) {
            fd_ = ::openat(folder_, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return fd_ >= 0;
        });
        if (temporary_.empty()) {
            discard();
            return false;
        }
    }
    if (old && !takeOver(fd_, *old, target)) {
        discard();
        return false;
    }
    return true;
}

// Opens the target itself without blocking: a FIFO without a reader fails at once. A regular
// file is left as it is until close() writes it.
void OutputFile::openInPlace()
{
    do
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        throw pathFailure(path_, errno);
    struct stat status;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (::fstat(fd_, &status) != 0 || flags < 0
        || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        discard();
        throw pathFailure(path_, error);
    }
    if (S_ISREG(status.st_mode))
        held_.emplace();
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
    held_.reset();
}

void OutputFile::write(std::string_view data)
{
    if (held_) {
        held_->append(data);
        return;
    }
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
    if (folder_ >= 0)
        closeBeside();
    else if (held_)
        closeInPlace();
    else if (::close(std::exchange(fd_, -1)) != 0) // gone whatever it reports: never closed twice
        throw pathFailure(path_, errno);
}

void OutputFile::closeBeside()
{
    const auto fail = [this](int error) {
        discard();
        return pathFailure(path_, error);
    };
    if (::fsync(fd_) != 0)
        throw fail(errno);
    if (temporary_.empty()) {
        const std::string self = descriptorPath(fd_);
        temporary_ = firstFreeTemporary(name_, [&](const char* name) {
            return ::linkat(AT_FDCWD, self.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0;
        });
        if (temporary_.empty())
            throw fail(errno);
    }
    if (::close(std::exchange(fd_, -1)) != 0)
        throw fail(errno);
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        throw fail(errno);
    temporary_.clear();
    ::fsync(folder_); // so that the rename, too, outlasts a crash; the file is complete anyway
    removeStaleTemporaries(folder_, name_);
    ::close(std::exchange(folder_, -1));
}

// Writes the held data over the file's start and cuts the file there. What that overwrites is
// read first and written back should the writing fail, so a full disk or a size limit leaves
// the old content.
void OutputFile::closeInPlace()
{
    const auto fail = [this](int error) {
        discard();
        return pathFailure(path_, error);
    };
    const std::string data = std::move(*held_);
    struct stat status;
    if (::fstat(fd_, &status) != 0)
        throw fail(errno);
    const auto overwritten = readStart(fd_, path_, data.size());
    if (!overwritten)
        throw fail(errno);
    std::size_t written = 0;
    if (!writeAt(fd_, data, written) || ::ftruncate(fd_, static_cast<off_t>(data.size())) != 0) {
        const int error = errno;
        std::size_t restored = 0;
        // Putting the old content back is all that can be tried; the write's failure is reported.
        writeAt(fd_, std::string_view(*overwritten).substr(0, written), restored);
        [[maybe_unused]] const int truncated = ::ftruncate(fd_, status.st_size);
        throw fail(error);
    }
    if (::fsync(fd_) != 0)
        throw fail(errno);
    held_.reset();
    if (::close(std::exchange(fd_, -1)) != 0)
        throw fail(errno);
}

} // namespace tarvix
