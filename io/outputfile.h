// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace tarvix {

/// A file written from the start that replaces what was at its path only once it is complete:
/// the data goes to a new file beside the target, which close() syncs and renames over it, so
/// a failure or a kill at any point leaves the old file as it was. A replaced file keeps its
/// permission bits, owner and extended attributes (its ACLs among them); a new one gets 0666
/// less the umask. When the path is a link, the file it leads to is replaced and the link stays.
/// A regular file that cannot be replaced so (it has other names, its folder takes no new file,
/// or the new file cannot take its owner or attributes) is written in place by close(), which
/// puts back what it overwrote if the writing fails; only a crash at that moment can leave it
/// part written. Anything else (a device, a FIFO) is written as the data comes; opening it never
/// blocks. Every failure throws a PathFailure that names the path. On Windows the new file takes
/// the old one's place with ReplaceFileW, which keeps its attributes and security.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    /// Without close(), the target stays as it was (unless it is a device or a FIFO).
    ~OutputFile();

    /// Writes all of data after what was written before.
    void write(std::string_view data);

    /// Makes what was written the file's content. A failure here can be a write the system only
    /// now found it could not complete; the target then stays as it was.
    void close();

private:
    bool openBeside(const std::string& target, const struct stat* old);
    void openInPlace();
    void closeBeside();
    void closeInPlace();
    void discard() noexcept;

    std::string path_;
    int fd_ = -1;
    int folder_ = -1; // the target's folder, while a new file is written beside the target
    std::string name_; // the target's name in folder_
    std::string temporary_; // the new file's name in folder_ once it has one
    std::optional<std::string> held_; // what close() writes over a regular file kept in place
};

} // namespace tarvix
