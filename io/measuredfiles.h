// SPDX-License-Identifier: MIT
#pragma once

#include "bulkmemory.h"
#include "chunkedvector.h"
#include "core/conversion.h"
#include "core/plan.h"
#include "namelist.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tarvix {

struct CountedFile;
struct Medium;

/// The files a measure counted, each with its size and the given PATH it was found under, kept
/// compactly for a plan: 12 bytes a file beside its name, 8 when only sizes count, and each
/// folder's path once.
class MeasuredFiles {
    struct Part;

public:
    /// Keeps only the names of files longer than length, when no other is ever named: a count
    /// of media needs sizes alone. Call before the first file is added.
    void keepNamesOnlyAbove(ByteCount length) noexcept
    {
        allNamed_ = false;
        namedAbove_ = length;
    }

    /// Files from now on belong to the next given PATH; the first call starts PATH 0.
    void startPath();

    /// Files counted in folder, as MeasureOptions::counted tells them; any thread, several at
    /// once: each thread fills a part of its own, so that none waits for another.
    void add(std::string_view folder, std::span<const CountedFile> files);

    /// Joins the parts; call once every file is in, before anything below. Throws
    /// std::length_error past 2^32 files.
    void gather();

    /// Files are numbered from 0 in path order, by folder and then by name, when every name is
    /// kept: the same numbers for the same tree however its walk went.
    std::uint32_t size() const noexcept { return count_; }
    ByteCount sizeOf(std::uint32_t file) const noexcept;

    /// The file's path: its folder's joined with its name; a file whose name was not kept has none.
    std::string fullPath(std::uint32_t file) const;

    /// Reads the paths of many files, fastest in increasing order: one by one, each file's
    /// lookup starts where the last one's ended.
    class Paths {
    public:
        explicit Paths(const MeasuredFiles& files)
            : files_(files)
        {
        }
        /// Valid until the next call.
        std::string_view of(std::uint32_t file);

    private:
        static constexpr std::size_t none = SIZE_MAX;
        const MeasuredFiles& files_;
        std::size_t span_ = none;
        std::int64_t fileOffset_ = 0; // from a number in span_ to its file in its part
        const Part* part_ = nullptr; // span_'s, when one run tells it
        std::size_t nameChunk_ = 0; // in part_, of the last name read
        std::size_t folderLength_ = 0; // of path_, whose folder is span_'s
        std::string path_;
    };

    /// What the files of each given PATH take on medium together, PATH by PATH. Throws the
    /// overflow Failure when one reaches 2^64.
    std::vector<ByteCount> takenByPath(const Medium& medium, std::size_t paths) const;

    /// First-fit decreasing of the files onto medium, the files larger than its room set aside,
    /// largest first and equal ones by path. Listed, each medium lists its files in path order,
    /// by folder and then by name, and equal sizes go by it, so that the same tree gives the same
    /// plan however its walk went; else the media only count theirs. Throws the overflow Failure
    /// when the total reaches 2^64.
    Plan plan(const Medium& medium, bool listed) const;

private:
    // A folder's files, told together; a large folder comes in several calls, and a folder
    // listed twice may come from several threads.
    struct Run {
        std::string_view folder; // in memory_
        std::uint32_t path; // the given PATH, in order
        std::uint64_t first; // file of its part
        bool inNameOrder; // whether its calls came one after the other by name
    };
    // What one thread added; a line of the cache of its own, as each thread writes to its part
    // at every file.
    struct alignas(64) Part {
        explicit Part(BulkMemory& memory)
            : sizes(memory)
            , names(memory)
        {
        }
        ChunkedVector<ByteCount> sizes;
        ByteCount lengths = 0; // the sizes added up, at most UINT64_MAX
        std::vector<Run> runs;
        // With every file named:
        NameList names;
        // Else only the long ones, with their paths, by file.
        std::vector<std::pair<std::uint64_t, std::string>> longFiles;
    };
    // Numbered files one after another: a run, or the files of a folder that several runs
    // told, or one out of name order, put in name order.
    struct Span {
        std::uint32_t first; // number
        std::uint32_t part;
        std::uint32_t run;
        std::uint32_t sorted = noneSorted; // where its files start in sorted_, when not its run's
    };
    static constexpr std::uint32_t noneSorted = UINT32_MAX;
    struct FileAt {
        std::uint32_t part;
        std::uint64_t file; // of its part
    };
    Part& partOfThisThread();
    void numberInPathOrder();
    std::size_t spanOf(std::uint32_t file) const noexcept;
    FileAt locate(std::size_t span, std::uint32_t file) const noexcept;
    std::string_view folderOf(std::size_t span) const noexcept;
    std::string_view nameOf(const FileAt& at) const noexcept;
    template <class Visit>
    void visitInOrder(std::uint32_t from, std::uint32_t to, const Visit& visit) const;

    BulkMemory memory_; // the parts' sizes, names and folders, given back once they are
    std::mutex partsMutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<Part>> partOfThread_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::vector<std::uint32_t> partStart_; // the first file of each part, once gathered
    std::vector<Span> spans_; // in the order of the numbers
    std::vector<FileAt> sorted_;
    std::uint32_t count_ = 0;
    std::uint32_t path_ = 0;
    bool started_ = false;
    bool allNamed_ = true;
    ByteCount namedAbove_ = 0;
};

} // namespace tarvix
