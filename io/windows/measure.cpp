// SPDX-License-Identifier: MIT
// Measuring on Windows: the same measures as on POSIX, over the Win32 file API. A walk lists
// each folder through its handle with GetFileInformationByHandleEx, whose entries carry the
// length, the space on disk and the file's index, so no entry is opened. Reparse points (links,
// junctions, mounted volumes) count as themselves and are never entered, which also keeps a
// walk on its own volume. Errors are Win32 error codes.
#include "io/measure.h"

#include "io/bytetotal.h"
#include "io/inodeset.h"
#include "io/pathjoin.h"
#include "io/systemerror.h"
#include "io/widetext.h"
#include "longpath.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <windows.h>

namespace tarvix {

// What a measure that counts each file once has counted: every file and folder, by its volume
// and index. A listing tells no file's number of names, so each one is remembered.
class ReachedInodes {
public:
    bool firstReach(InodeSet::Device volume, InodeSet::Inode index)
    {
        return counted_.insert(volume, index);
    }

private:
    InodeSet counted_;
};

namespace {

ByteCount unsignedOf(LARGE_INTEGER value)
{
    return value.QuadPart < 0 ? 0 : static_cast<ByteCount>(value.QuadPart);
}

// What one entry adds under measure: its length, folders none; or the space it takes on disk.
ByteCount sizeOf(bool folder, ByteCount length, ByteCount allocated, Measure measure)
{
    if (measure == Measure::DiskUse)
        return allocated;
    return folder ? 0 : length;
}

class Handle {
public:
    explicit Handle(HANDLE handle) noexcept
        : handle_(handle)
    {
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    bool valid() const noexcept { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const noexcept { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A file or folder's attributes and its identity, read through a handle that reads nothing of
// its data.
struct Status {
    bool folder = false;
    ByteCount length = 0;
    ByteCount allocated = 0;
    InodeSet::Device volume = 0;
    InodeSet::Inode index = 0;
};

std::optional<Status> statusOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandle(handle, &information)
        || !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return std::nullopt;
    return Status{(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
        unsignedOf(standard.EndOfFile), unsignedOf(standard.AllocationSize),
        information.dwVolumeSerialNumber,
        InodeSet::Inode{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

// A chosen or dropped path, its links followed; throws pathFailure.
Status rootStatus(const std::string& path)
{
    const std::wstring wide = longPath(path);
    if (wide.empty())
        throw pathFailure(path, static_cast<int>(GetLastError()));
    const Handle handle(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.valid())
        throw pathFailure(path, static_cast<int>(GetLastError()));
    const std::optional<Status> status = statusOf(handle.get());
    if (!status)
        throw pathFailure(path, static_cast<int>(GetLastError()));
    return *status;
}

struct Folder {
    std::wstring wide; // long path
    std::string path; // as shown
    InodeSet::Inode index = 0;
    bool known = false; // index is the one the listing gave
};

// One walk below one folder, depth first, on the calling thread.
class Walk {
public:
    Walk(const MeasureOptions& options, ReachedInodes* reached, const std::atomic<bool>& cancelled,
        std::atomic<std::uint64_t>& files, std::atomic<ByteCount>& bytes)
        : options_(options)
        , reached_(reached)
        , cancelled_(cancelled)
        , files_(files)
        , bytes_(bytes)
    {
    }

    // The walked folder at path, of which status was read; what it counts, itself included.
    ByteCount run(const std::string& path, const Status& status)
    {
        volume_ = status.volume;
        if (reached_ && !reached_->firstReach(status.volume, status.index))
            return 0; // counted whole before
        ByteCount total = sizeOf(true, 0, status.allocated, options_.measure);
        bytes_.fetch_add(total, std::memory_order_relaxed);
        std::vector<Folder> pending{{longPath(path), path, status.index, true}};
        std::vector<std::uint8_t> buffer(65536);
        while (!pending.empty() && !cancelled()) {
            Folder folder = std::move(pending.back());
            pending.pop_back();
            const std::size_t before = pending.size();
            total = addBytes(total, list(folder, buffer, pending));
            // Depth first: the subfolders of a folder in their listed order.
            std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
        }
        return total;
    }

private:
    bool cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }

    ByteCount list(
        const Folder& folder, std::vector<std::uint8_t>& buffer, std::vector<Folder>& found)
    {
        if (options_.enteringFolder)
            options_.enteringFolder(folder.path);
        if (cancelled())
            return 0;
        // Never through a reparse point: a folder swapped for a link is not the one listed.
        const Handle handle(CreateFileW(folder.wide.c_str(), FILE_LIST_DIRECTORY, shareAll, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!handle.valid()) {
            omit(Omission::Kind::Unlistable, folder.path, static_cast<int>(GetLastError()));
            return 0;
        }
        ByteCount total = 0;
        std::uint64_t files = 0;
        auto information = FileIdBothDirectoryRestartInfo;
        while (!cancelled()) {
            if (!GetFileInformationByHandleEx(
                    handle.get(), information, buffer.data(), static_cast<DWORD>(buffer.size()))) {
                const DWORD error = GetLastError();
                if (error != ERROR_NO_MORE_FILES)
                    omit(Omission::Kind::Unlistable, folder.path, static_cast<int>(error));
                break;
            }
            if (information == FileIdBothDirectoryRestartInfo
                && !isListed(folder, handle.get(), buffer))
                return 0;
            information = FileIdBothDirectoryInfo;
            for (std::size_t at = 0;;) {
                const auto* entry
                    = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
                const ByteCount bytes = count(folder, *entry, found, files);
                total = addBytes(total, bytes);
                bytes_.fetch_add(bytes, std::memory_order_relaxed);
                if (entry->NextEntryOffset == 0)
                    break;
                at += entry->NextEntryOffset;
            }
            files_.fetch_add(files, std::memory_order_relaxed);
            files = 0;
        }
        tellCounted(folder);
        return total;
    }

    // Tells the files counted in folder, in name order, when a caller wants their names.
    void tellCounted(const Folder& folder)
    {
        if (named_.empty())
            return;
        if (options_.countedInNameOrder)
            std::sort(named_.begin(), named_.end());
        std::vector<CountedFile> told;
        told.reserve(named_.size());
        for (const auto& [name, size] : named_)
            told.push_back({name, size});
        options_.counted(folder.path, told);
        named_.clear();
    }

    // Whether the folder open as handle, whose first entries are in buffer, is still the one
    // listed; it is told as left out when not. Its "." entry most often says so; what the
    // handle says holds when "." is missing or disagrees.
    bool isListed(const Folder& folder, HANDLE handle, const std::vector<std::uint8_t>& buffer)
    {
        if (!folder.known)
            return true;
        for (std::size_t at = 0;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
            if (entry->FileNameLength == sizeof(wchar_t) && entry->FileName[0] == L'.') {
                if ((entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    && static_cast<InodeSet::Inode>(entry->FileId.QuadPart) == folder.index)
                    return true;
                break;
            }
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
        BY_HANDLE_FILE_INFORMATION opened;
        if (!GetFileInformationByHandle(handle, &opened)) {
            omit(Omission::Kind::Unlistable, folder.path, static_cast<int>(GetLastError()));
            return false;
        }
        const auto index = InodeSet::Inode{opened.nFileIndexHigh} << 32 | opened.nFileIndexLow;
        if (!(opened.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || index != folder.index) {
            omit(Omission::Kind::Changed, folder.path, 0);
            return false;
        }
        return true;
    }

    ByteCount count(const Folder& folder, const FILE_ID_BOTH_DIR_INFO& entry,
        std::vector<Folder>& found, std::uint64_t& files)
    {
        const std::wstring_view name(entry.FileName, entry.FileNameLength / sizeof(wchar_t));
        if (name == L"." || name == L"..")
            return 0;
        const bool isFolder = (entry.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            && (entry.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        const auto index = static_cast<InodeSet::Inode>(entry.FileId.QuadPart);
        // A file system that gives no index (0) lets nothing be told apart: each counts.
        if (reached_ && index != 0 && !reached_->firstReach(volume_, index))
            return 0;
        const std::u16string_view wideName(
            reinterpret_cast<const char16_t*>(name.data()), name.size());
        const ByteCount size = sizeOf(isFolder, unsignedOf(entry.EndOfFile),
            unsignedOf(entry.AllocationSize), options_.measure);
        if (isFolder) {
            found.push_back({longPathBelow(folder.wide, name),
                joinPath(folder.path, utf8Text(wideName)), index, index != 0});
        } else {
            ++files;
            if (options_.counted)
                named_.emplace_back(utf8Text(wideName), size);
        }
        return size;
    }

    void omit(Omission::Kind kind, const std::string& path, int error)
    {
        if (options_.omitted)
            options_.omitted(Omission{kind, path, error});
    }

    const MeasureOptions& options_;
    ReachedInodes* const reached_;
    const std::atomic<bool>& cancelled_;
    std::atomic<std::uint64_t>& files_;
    std::atomic<ByteCount>& bytes_;
    InodeSet::Device volume_ = 0;
    std::vector<std::pair<std::string, ByteCount>> named_; // the listed folder's counted files
};

} // namespace

Measurer::Measurer(MeasureOptions options)
    : options_(std::move(options))
    , reached_(options_.measure == Measure::Lengths ? nullptr : std::make_unique<ReachedInodes>())
{
}

Measurer::~Measurer() = default;

namespace {

// What a chosen or dropped path counts as itself; nothing when the measure counted it before.
std::optional<ByteCount> ownSize(
    const Status& status, const MeasureOptions& options, ReachedInodes* reached)
{
    if (reached && !reached->firstReach(status.volume, status.index))
        return std::nullopt;
    return sizeOf(false, status.length, status.allocated, options.measure);
}

} // namespace

ByteCount Measurer::countChosen(const std::string& path)
{
    return countedAsItself(path, ownSize(rootStatus(path), options_, reached_.get()));
}

std::optional<ByteCount> Measurer::countUnlessFolder(const std::string& path, bool& isFolder)
{
    const Status status = rootStatus(path);
    if (cancelled())
        return std::nullopt;
    isFolder = status.folder;
    if (isFolder)
        return std::nullopt;
    return countedAsItself(path, ownSize(status, options_, reached_.get()));
}

std::optional<ByteCount> Measurer::folder(const std::string& path)
{
    if (cancelled())
        return std::nullopt;
    std::optional<Status> status;
    try {
        status = rootStatus(path);
    } catch (const PathFailure& failure) {
        if (options_.omitted)
            options_.omitted(Omission{Omission::Kind::Unlistable, path, failure.error()});
        return cancelled() ? std::nullopt : std::optional<ByteCount>(0);
    }
    const ByteCount total
        = Walk(options_, reached_.get(), cancelled_, files_, bytes_).run(path, *status);
    if (cancelled())
        return std::nullopt;
    return total;
}

} // namespace tarvix
