// SPDX-License-Identifier: MIT
// Saving on Windows: a new file beside the target, flushed and put in its place with
// ReplaceFileW, which keeps the old file's attributes, security and creation time, or with
// MoveFileExW when there was none. The members of OutputFile serve as on POSIX: fd_ is a C
// runtime descriptor over the file's handle, name_ the target's long path in UTF-8, temporary_
// the new file's, and folder_ is 1 while a new file replaces one that exists.
#include "io/outputfile.h"

#include "io/systemerror.h"
#include "io/widetext.h"
#include "longpath.h"

#include <algorithm>
#include <io.h>
#include <utility>
#include <windows.h>

namespace tarvix {
namespace {

constexpr int maxTemporaryTries = 1000; // so many taken names mean a folder that is being played
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int lastError()
{
    return static_cast<int>(GetLastError());
}

std::wstring wide(const std::string& text)
{
    const std::u16string units = wideText(text);
    return {units.begin(), units.end()};
}

std::string narrow(const std::wstring& text)
{
    return utf8Text(std::u16string(text.begin(), text.end()));
}

HANDLE handleOf(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// A descriptor that owns handle, or -1 with the handle closed.
int adopted(HANDLE handle)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0)
        CloseHandle(handle);
    return fd;
}

// The file that handle reaches, its links followed, as a long path.
std::wstring finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetFinalPathNameByHandleW(
            handle, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

bool writeAll(HANDLE handle, std::string_view data)
{
    while (!data.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1U << 30));
        if (!WriteFile(handle, data.data(), chunk, &written, nullptr))
            return false;
        data.remove_prefix(written);
    }
    return true;
}

} // namespace

OutputFile::OutputFile(std::string path)
    : path_(std::move(path))
{
    std::wstring target = longPath(path_);
    if (target.empty())
        throw pathFailure(path_, lastError());
    const HANDLE existing = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const int error = lastError();
        if (error != ERROR_FILE_NOT_FOUND)
            throw pathFailure(path_, error);
        openBeside(narrow(target), nullptr);
        return;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool disk = GetFileType(existing) == FILE_TYPE_DISK;
    const bool known = disk && GetFileInformationByHandle(existing, &information);
    const std::wstring reached = disk ? finalPath(existing) : std::wstring();
    const int error = lastError();
    CloseHandle(existing);
    if (!disk) { // a device or a pipe, written as the data comes
        const HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE, shareAll, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE || (fd_ = adopted(handle)) < 0)
            throw pathFailure(path_, lastError());
        return;
    }
    if (!known || reached.empty())
        throw pathFailure(path_, error);
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        throw pathFailure(path_, ERROR_ACCESS_DENIED);
    name_ = narrow(reached);
    if (information.nNumberOfLinks > 1) {
        openInPlace();
        return;
    }
    folder_ = 1;
    if (!openBeside(name_, nullptr))
        throw pathFailure(path_, lastError());
}

OutputFile::~OutputFile()
{
    discard();
}

// A new file beside target: hidden, and named so that no other save takes it.
bool OutputFile::openBeside(const std::string& target, const struct stat*)
{
    name_ = target;
    const std::wstring path = wide(target);
    const std::size_t slash = path.rfind(L'\\');
    const std::wstring folder = path.substr(0, slash + 1);
    const std::wstring name = path.substr(slash + 1).substr(0, 200);
    for (int n = 0; n < maxTemporaryTries; ++n) {
        const std::wstring temporary = folder + L"." + name + L"."
            + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n) + L".tmp";
        const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            throw pathFailure(path_, lastError());
        }
        fd_ = adopted(handle);
        if (fd_ < 0) {
            DeleteFileW(temporary.c_str());
            throw pathFailure(path_, ERROR_TOO_MANY_OPEN_FILES);
        }
        temporary_ = narrow(temporary);
        return true;
    }
    throw pathFailure(path_, ERROR_FILE_EXISTS);
}

// A file of several names is written over at close(), so that each of them shows the report.
void OutputFile::openInPlace()
{
    held_.emplace();
}

void OutputFile::write(std::string_view data)
{
    if (held_) {
        held_->append(data);
        return;
    }
    if (!writeAll(handleOf(fd_), data))
        throw pathFailure(path_, lastError());
}

void OutputFile::close()
{
    if (held_)
        closeInPlace();
    else if (!temporary_.empty())
        closeBeside();
    else if (fd_ >= 0 && _close(std::exchange(fd_, -1)) != 0)
        throw pathFailure(path_, ERROR_WRITE_FAULT);
}

void OutputFile::closeBeside()
{
    const HANDLE handle = handleOf(fd_);
    if (!FlushFileBuffers(handle)) {
        const int error = lastError();
        discard();
        throw pathFailure(path_, error);
    }
    _close(std::exchange(fd_, -1));
    const std::wstring temporary = wide(temporary_);
    const std::wstring target = wide(name_);
    const bool replaced = folder_ == 1
        ? ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
            REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)
        : MoveFileExW(
            temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) {
        const int error = lastError();
        discard();
        throw pathFailure(path_, error);
    }
    temporary_.clear();
}

// Writes the report over the file; puts back what was there when that fails.
void OutputFile::closeInPlace()
{
    const std::string data = std::move(*held_);
    held_.reset();
    const HANDLE handle = CreateFileW(wide(name_).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw pathFailure(path_, lastError());
    std::string old;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        old.append(buffer, got);
    const auto rewrite = [&](std::string_view content) {
        LARGE_INTEGER start{};
        return SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && writeAll(handle, content)
            && SetEndOfFile(handle) && FlushFileBuffers(handle);
    };
    if (!rewrite(data)) {
        const int error = lastError();
        rewrite(old);
        CloseHandle(handle);
        throw pathFailure(path_, error);
    }
    if (!CloseHandle(handle))
        throw pathFailure(path_, lastError());
}

void OutputFile::discard() noexcept
{
    if (fd_ >= 0)
        _close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        DeleteFileW(wide(temporary_).c_str());
        temporary_.clear();
    }
}

} // namespace tarvix
