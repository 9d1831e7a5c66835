// SPDX-License-Identifier: MIT
#include "measuredfiles.h"

#include "core/failure.h"
#include "core/medium.h"
#include "measure.h"
#include "parallelfor.h"
#include "pathjoin.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace tarvix {
namespace {

// Keeps the size of every file a walk counts, with names for all or only for long files, then
// numbers the files and works out which media they go on. While the walk runs, each thread appends
// to a part of its own through add, so sizes are appended without a lock. gather then takes the
// parts over and cuts the numbers into spans, and each lookup by number first finds its span, then
// a place in a part. Hence startPath and add come before gather, and paths, sizes and plans after
// it.
void addTo(ByteCount& total, ByteCount bytes)
{
    if (__builtin_add_overflow(total, bytes, &total))
        throw Failure("Error: overflow: the total is 2^64 bytes or more");
}

// Lists merged pair by pair into one, the pairs of each round side by side.
template <class T, class Merge>
std::vector<T> mergedPairwise(std::vector<std::vector<T>> lists, const Merge& merge)
{
    // Five lists become three, then two, then one; a last list without a partner moves on
    // unmerged. Each task writes only its own merged[m] and reads lists no other task touches, so
    // a round needs no lock.
    while (lists.size() > 1) {
        std::vector<std::vector<T>> merged((lists.size() + 1) / 2);
        parallelFor(merged.size(), [&](std::size_t m) {
            merged[m] = 2 * m + 1 < lists.size() ? merge(lists[2 * m], lists[2 * m + 1])
                                                 : std::move(lists[2 * m]);
        });
        lists = std::move(merged);
    }
    return lists.empty() ? std::vector<T>{} : std::move(lists[0]);
}

} // namespace

void MeasuredFiles::startPath()
{
    // The first call only marks the start, so the first path keeps the number path_ began with.
    // add reads path_ for its runs: a call made while files of the path before are still being
    // added would put them under the next one.
    if (started_)
        ++path_;
    started_ = true;
}

MeasuredFiles::Part& MeasuredFiles::partOfThisThread()
{
    // The lock covers the map alone. The part is held by pointer, so the reference stays good when
    // another thread's first call adds an entry, and the caller fills its part unlocked.
    std::lock_guard lock(partsMutex_);
    std::unique_ptr<Part>& part = partOfThread_[std::this_thread::get_id()];
    if (!part)
        part = std::make_unique<Part>(memory_);
    return *part;
}

void MeasuredFiles::add(std::string_view folder, std::span<const CountedFile> files)
{
    // An empty call must leave no run: the starts of a part's runs then strictly rise, and the
    // order check below can count on a file before it.
    if (files.empty())
        return;
    Part& part = partOfThisThread();
    // A run is a stretch of files of one folder and one path in one part. A folder told by several
    // threads, or come back to later, has several runs, which numberInPathOrder brings together.
    if (part.runs.empty() || part.runs.back().folder != folder || part.runs.back().path != path_) {
        char* const kept = static_cast<char*>(memory_.allocate(folder.size()));
        std::copy(folder.begin(), folder.end(), kept);
        part.runs.push_back({{kept, folder.size()}, path_, part.sizes.size(), true});
    } else if (allNamed_ && files.front().name < part.names[part.sizes.size() - 1]) {
        part.runs.back().inNameOrder = false; // each call is in name order, not after the last
    }
    for (const CountedFile& file : files) {
        if (allNamed_) {
            part.names.push_back(file.name);
        } else if (file.size > namedAbove_) {
            // The file's place in the part is taken before its size is appended. Places only rise,
            // so longFiles is already sorted for the binary search in Paths::of.
            part.longFiles.emplace_back(part.sizes.size(),
                folder.empty() ? std::string(file.name) : joinPath(folder, file.name));
        }
        part.sizes.push_back(file.size);
        // Stays at the largest value instead of throwing: plan uses this sum only to skip needless
        // adding up, and checks the space taken for overflow on its own.
        if (__builtin_add_overflow(part.lengths, file.size, &part.lengths))
            part.lengths = std::numeric_limits<ByteCount>::max();
    }
}

void MeasuredFiles::gather()
{
    std::uint64_t count = 0;
    for (auto& [thread, part] : partOfThread_) {
        partStart_.push_back(static_cast<std::uint32_t>(count));
        count += part->sizes.size();
        // File numbers and span starts are 32 bits wide. Checking after each part also keeps the
        // next part's start within range for the cast above.
        if (count > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("more than 2^32 files");
        parts_.push_back(std::move(part));
    }
    // The parts now belong to parts_. A file added after this would land in a new part that no
    // span covers.
    partOfThread_.clear();
    count_ = static_cast<std::uint32_t>(count);
    if (allNamed_) {
        numberInPathOrder();
        return;
    }
    // Without names, in the order the parts hold them.
    for (std::uint32_t p = 0; p < parts_.size(); ++p)
        for (std::uint32_t r = 0; r < parts_[p]->runs.size(); ++r)
            spans_.push_back(
                {partStart_[p] + static_cast<std::uint32_t>(parts_[p]->runs[r].first), p, r});
}

// Folders are compared first and names only within a folder, so a folder's own files get
// consecutive numbers, with no file of a subfolder between them.
void MeasuredFiles::numberInPathOrder()
{
    struct RunAt {
        std::uint32_t part;
        std::uint32_t run;
        const std::string_view* folder;
    };
    // Each part's runs by folder, side by side, then merged pair by pair.
    const auto byFolder = [](const RunAt& a, const RunAt& b) { return *a.folder < *b.folder; };
    std::vector<std::vector<RunAt>> sorted(parts_.size());
    parallelFor(parts_.size(), [&](std::size_t p) {
        std::vector<RunAt> runs;
        for (std::uint32_t r = 0; r < parts_[p]->runs.size(); ++r)
            runs.push_back({static_cast<std::uint32_t>(p), r, &parts_[p]->runs[r].folder});
        std::sort(runs.begin(), runs.end(), byFolder);
        sorted[p] = std::move(runs);
    });
    const std::vector<RunAt> runs = mergedPairwise(
        std::move(sorted), [&](const std::vector<RunAt>& a, const std::vector<RunAt>& b) {
            std::vector<RunAt> both(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), both.begin(), byFolder);
            return both;
        });
    // A part's runs lie back to back: each ends where the next begins, the last at the end of the
    // sizes.
    const auto endOf = [&](const RunAt& at) -> std::uint64_t {
        const Part& part = *parts_[at.part];
        return at.run + 1 < part.runs.size() ? part.runs[at.run + 1].first : part.sizes.size();
    };
    std::uint32_t number = 0;
    for (std::size_t first = 0; first < runs.size();) {
        std::size_t end = first + 1;
        while (end < runs.size() && *runs[end].folder == *runs[first].folder)
            ++end;
        const Run& only = parts_[runs[first].part]->runs[runs[first].run];
        if (end == first + 1 && only.inNameOrder) {
            // One thread told the folder in order: no look at its names.
            spans_.push_back({number, runs[first].part, runs[first].run});
            number += static_cast<std::uint32_t>(endOf(runs[first]) - only.first);
        } else {
            // The folder's files from all its runs go to the end of sorted_ and only that stretch
            // is sorted by name. With runs of 3 and 2 files and number at 10, the span starts at
            // 10, takes five entries and leaves number at 15.
            const auto start = static_cast<std::uint32_t>(sorted_.size());
            for (std::size_t at = first; at < end; ++at)
                for (std::uint64_t file = parts_[runs[at].part]->runs[runs[at].run].first;
                     file < endOf(runs[at]); ++file)
                    sorted_.push_back({runs[at].part, file});
            std::stable_sort(sorted_.begin() + start, sorted_.end(),
                [&](const FileAt& a, const FileAt& b) { return nameOf(a) < nameOf(b); });
            // The part and run still serve folderOf, as every run joined here has the same folder;
            // the files themselves are found through sorted_.
            spans_.push_back({number, runs[first].part, runs[first].run, start});
            number += static_cast<std::uint32_t>(sorted_.size() - start);
        }
        first = end;
    }
}

// Takes the last span that starts at or before the file: with starts 0, 3 and 7, file 5 gives span
// 1. The file must be below count_; with no spans the subtraction would wrap.
std::size_t MeasuredFiles::spanOf(std::uint32_t file) const noexcept
{
    return static_cast<std::size_t>(
        std::upper_bound(spans_.begin(), spans_.end(), file,
            [](std::uint32_t number, const Span& span) { return number < span.first; })
        - spans_.begin() - 1);
}

// The distance from the span's start carries over to the run or to sorted_. File 5 in a span
// starting at 3, whose run starts at place 40, is at place 42 of that part.
MeasuredFiles::FileAt MeasuredFiles::locate(std::size_t span, std::uint32_t file) const noexcept
{
    const Span& in = spans_[span];
    if (in.sorted != noneSorted)
        return sorted_[in.sorted + (file - in.first)];
    return {in.part, parts_[in.part]->runs[in.run].first + (file - in.first)};
}

std::string_view MeasuredFiles::folderOf(std::size_t span) const noexcept
{
    return parts_[spans_[span].part]->runs[spans_[span].run].folder;
}

ByteCount MeasuredFiles::sizeOf(std::uint32_t file) const noexcept
{
    const FileAt at = locate(spanOf(file), file);
    return parts_[at.part]->sizes[at.file];
}

std::string_view MeasuredFiles::nameOf(const FileAt& at) const noexcept
{
    return parts_[at.part]->names[at.file];
}

// The copy is needed because the view may point into the local object's buffer.
std::string MeasuredFiles::fullPath(std::uint32_t file) const
{
    Paths paths(*this);
    return std::string(paths.of(file));
}

// The span and its folder text are kept between calls, so asking in rising order is cheap. The
// view may point into path_, which the next call overwrites.
std::string_view MeasuredFiles::Paths::of(std::uint32_t file)
{
    const std::vector<Span>& spans = files_.spans_;
    const auto before = [](std::uint32_t number, const Span& span) { return number < span.first; };
    if (span_ == none || file < spans[span_].first
        || (span_ + 1 < spans.size() && file >= spans[span_ + 1].first)) {
        // Mostly a few spans after the last file's: a look ahead by leaps, then by halves.
        std::size_t from = 0;
        std::size_t past = spans.size();
        // From span 4 the search starts at 5 and its end moves to 6, 8, 12, 20 until a span there
        // starts after the file or the spans run out. A file before the kept span is searched for
        // from the beginning.
        if (span_ != none && file >= spans[span_].first) {
            from = span_ + 1;
            past = from + 1;
            for (std::size_t leap = 2; past < spans.size() && file >= spans[past].first; leap *= 2)
                past = std::min(spans.size(), past + leap);
        }
        span_ = static_cast<std::size_t>(
            std::upper_bound(spans.begin() + static_cast<std::ptrdiff_t>(from),
                spans.begin() + static_cast<std::ptrdiff_t>(past), file, before)
            - spans.begin() - 1);
        const std::string_view folder = files_.folderOf(span_);
        path_.clear();
        if (!folder.empty())
            appendJoinedPath(path_, folder, {});
        // Later files of the span cut path_ back to this length and append only their name.
        folderLength_ = path_.size();
        const Span& in = spans[span_];
        // Set only where numbers run straight along one part's names; otherwise null, which sends
        // each file through locate.
        part_
            = in.sorted == noneSorted && files_.allNamed_ ? files_.parts_[in.part].get() : nullptr;
        // Signed, because a run may start at a lower place than its number: place 40 for number
        // 100 gives -60, so file 102 is at place 42.
        if (part_)
            fileOffset_ = static_cast<std::int64_t>(part_->runs[in.run].first) - in.first;
    }
    if (part_) {
        path_.resize(folderLength_);
        path_.append(part_->names.at(static_cast<std::uint64_t>(file + fileOffset_), nameChunk_));
        return path_;
    }
    const FileAt at = files_.locate(span_, file);
    // Only files above namedAbove_ were given a path; any other gives an empty view.
    if (!files_.allNamed_) {
        const auto& named = files_.parts_[at.part]->longFiles;
        const auto longFile = std::lower_bound(named.begin(), named.end(), at.file,
            [](const auto& one, std::uint64_t of) { return one.first < of; });
        return longFile != named.end() && longFile->first == at.file ? longFile->second
                                                                     : std::string_view();
    }
    path_.resize(folderLength_);
    path_.append(files_.nameOf(at));
    return path_;
}

// paths must be greater than every path number a run holds, since that number indexes the totals.
// Each part fills totals of its own, which are added together afterwards; an overflow at any step
// throws.
std::vector<ByteCount> MeasuredFiles::takenByPath(const Medium& medium, std::size_t paths) const
{
    std::vector<std::vector<ByteCount>> partTaken(parts_.size());
    parallelFor(parts_.size(), [&](std::size_t p) {
        const Part& part = *parts_[p];
        std::vector<ByteCount> taken(paths, 0);
        for (std::size_t r = 0; r < part.runs.size(); ++r) {
            const std::uint64_t end
                = r + 1 < part.runs.size() ? part.runs[r + 1].first : part.sizes.size();
            ByteCount sum = 0;
            for (std::uint64_t file = part.runs[r].first; file < end; ++file)
                addTo(sum, takenOn(medium, part.sizes[file]));
            addTo(taken[part.runs[r].path], sum);
        }
        partTaken[p] = std::move(taken);
    });
    std::vector<ByteCount> taken(paths, 0);
    for (const std::vector<ByteCount>& part : partTaken)
        for (std::size_t path = 0; path < paths; ++path)
            addTo(taken[path], part[path]);
    return taken;
}

// Every file in the order of its number: visits (part, file of it, number).
template <class Visit>
void MeasuredFiles::visitInOrder(std::uint32_t from, std::uint32_t to, const Visit& visit) const
{
    // An empty range visits nothing and never reaches spanOf. With starts 0, 3 and 7, the range 2
    // to 8 visits 2 in the first span, 3 to 6 in the second and 7 in the third.
    for (std::size_t span = from < to ? spanOf(from) : spans_.size(); span < spans_.size();
         ++span) {
        const Span& in = spans_[span];
        if (in.first >= to)
            break;
        const std::uint32_t end
            = std::min(to, span + 1 == spans_.size() ? count_ : spans_[span + 1].first);
        std::uint32_t number = std::max(from, in.first);
        if (in.sorted != noneSorted) {
            for (; number < end; ++number) {
                const FileAt& at = sorted_[in.sorted + (number - in.first)];
                visit(at.part, at.file, number);
            }
        } else {
            for (std::uint64_t file = parts_[in.part]->runs[in.run].first + (number - in.first);
                 number < end; ++number, ++file)
                visit(in.part, file, number);
        }
    }
}

// Tries the cheap answer first, that everything fits on one medium, and otherwise packs groups of
// equal size. Only a listed plan says which medium each file is on; both kinds name the files too
// large for any.
Plan MeasuredFiles::plan(const Medium& medium, bool listed) const
{
    const ByteCount room = medium.room();
    Plan plan;
    // Files longer together than the room take more of it too: then nothing is added up.
    ByteCount lengths = 0;
    for (const std::unique_ptr<Part>& part : parts_)
        if (__builtin_add_overflow(lengths, part->lengths, &lengths))
            lengths = std::numeric_limits<ByteCount>::max();
    if (lengths <= room) {
        // What fits on one medium goes there in any order: no sorting for the answer "it fits".
        // Each thread adds up in a local: totals side by side in one line of the cache would make
        // the threads wait on each other at every file.
        std::vector<ByteCount> partTotal(parts_.size(), 0);
        // Chars rather than bools: a vector of bools packs several into one byte, which threads
        // writing side by side must not share.
        std::vector<char> partOverflows(parts_.size(), false);
        parallelFor(parts_.size(), [&](std::size_t p) {
            const Part& part = *parts_[p];
            ByteCount total = 0;
            for (std::size_t file = 0; file < part.sizes.size(); ++file)
                if (__builtin_add_overflow(total, takenOn(medium, part.sizes[file]), &total)) {
                    partOverflows[p] = true;
                    return;
                }
            partTotal[p] = total;
        });
        bool one
            = std::find(partOverflows.begin(), partOverflows.end(), true) == partOverflows.end();
        // Adding stops at the first sum that overflows or passes the room. The partial total left
        // behind is replaced by the packing's below.
        for (const ByteCount total : partTotal)
            one = one && !__builtin_add_overflow(plan.total, total, &plan.total)
                && plan.total <= room;
        if (one) {
            // Files that take no space need no medium by the bound, yet are still given one below.
            plan.lowerBound = plan.total == 0 ? 0 : 1;
            if (count_ == 0)
                return plan;
            plan.media.push_back({plan.total, count_});
            if (listed)
                plan.mediumOf.assign(count_, 0);
            return plan;
        }
    }

    // Each part's sizes counted by size, and the counts merged pair by pair.
    std::vector<std::vector<SizeGroup>> groups(parts_.size());
    parallelFor(parts_.size(), [&](std::size_t p) {
        const Part& part = *parts_[p];
        SizeTable counts;
        for (std::size_t file = 0; file < part.sizes.size(); ++file)
            ++counts[takenOn(medium, part.sizes[file])];
        groups[p] = counts.groups();
    });
    const std::vector<SizeGroup> all = mergedPairwise(
        std::move(groups), [](const std::vector<SizeGroup>& a, const std::vector<SizeGroup>& b) {
            return mergedGroups(a, b);
        });
    const Packing packing = packFirstFitDecreasing(all, room);
    plan.total = packing.total;
    plan.lowerBound = packing.lowerBound;
    for (std::size_t m = 0; m < packing.used.size(); ++m)
        plan.media.push_back({packing.used[m], packing.items[m]});

    // Stable, so files taking the same space stay in the order they came in, which both callers
    // make path order.
    const auto largestFirst = [&](std::vector<std::uint32_t>& files) {
        std::stable_sort(files.begin(), files.end(), [&](std::uint32_t a, std::uint32_t b) {
            return takenOn(medium, sizeOf(a)) > takenOn(medium, sizeOf(b));
        });
    };
    if (!listed) {
        // Only long files have names; the few too large are put in path order first.
        std::vector<std::pair<std::string, std::uint32_t>> tooLarge;
        // Unnamed files are numbered part after part, so the part's start plus the place is the
        // number. A file not above namedAbove_ is not in longFiles and so cannot be reported here.
        for (std::size_t p = 0; p < parts_.size(); ++p)
            for (const auto& [file, path] : parts_[p]->longFiles)
                if (takenOn(medium, parts_[p]->sizes[file]) > room)
                    tooLarge.emplace_back(path, partStart_[p] + static_cast<std::uint32_t>(file));
        std::sort(tooLarge.begin(), tooLarge.end());
        for (const auto& [path, file] : tooLarge)
            plan.tooLarge.push_back(file);
        largestFirst(plan.tooLarge);
        return plan;
    }

    // Each file's group, kept in its place in mediumOf by a look along the files in path order;
    // then, along mediumOf alone, the files take their media.
    const SizeTable groupOf = groupsBySize(all);
    // A group's items go out in path order: each stretch of numbers starts where the ones before
    // it left each group, so that the stretches take their media side by side. A stretch counts
    // every group, so many sizes make for few stretches.
    const std::size_t stretches = std::clamp<std::size_t>(
        (std::size_t{1} << 20) / std::max<std::size_t>(all.size(), 1), 1, 64);
    // Rounded up so that the stretches together reach past the last file. With 100 files and 64
    // stretches each holds 2, and those from the fiftieth on start at 100 and are empty.
    const std::uint32_t perStretch = count_ / stretches + 1;
    const auto stretchStart = [&](std::size_t s) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(count_, s * perStretch));
    };
    plan.mediumOf.resize(count_);
    std::vector<std::vector<std::uint64_t>> skipped(stretches);
    parallelFor(stretches, [&](std::size_t s) {
        std::vector<std::uint64_t> counts(all.size(), 0);
        visitInOrder(stretchStart(s), stretchStart(s + 1),
            [&](std::uint32_t part, std::uint64_t at, std::uint32_t file) {
                const auto group = static_cast<std::uint32_t>(
                    groupOf.at(takenOn(medium, parts_[part]->sizes[at])));
                // mediumOf holds group indices until the second pass replaces them, which spares
                // that pass the size lookup.
                plan.mediumOf[file] = group;
                ++counts[group];
            });
        skipped[s] = std::move(counts);
    });
    // Turns each stretch's count into the number of the group's items in earlier stretches: counts
    // of 3, 2 and 4 become 0, 3 and 5.
    for (std::size_t group = 0; group < all.size(); ++group) {
        std::uint64_t before = 0;
        for (std::vector<std::uint64_t>& counts : skipped)
            before += std::exchange(counts[group], before);
    }
    std::vector<std::vector<std::uint32_t>> tooLarge(stretches);
    parallelFor(stretches, [&](std::size_t s) {
        // Starts past the items that earlier stretches hand out, so the result is the same as one
        // pass over all files.
        MediumOfItems mediumOf(packing, skipped[s]);
        std::vector<std::uint32_t> large;
        for (std::uint32_t file = stretchStart(s); file < stretchStart(s + 1); ++file) {
            const std::uint32_t group = plan.mediumOf[file];
            if (all[group].taken > room)
                large.push_back(file);
            plan.mediumOf[file] = all[group].taken > room ? Plan::offMedia : mediumOf.next(group);
        }
        tooLarge[s] = std::move(large);
    });
    // Joined in stretch order, so the files stay in path order until the stable sort by size.
    for (const std::vector<std::uint32_t>& large : tooLarge)
        plan.tooLarge.insert(plan.tooLarge.end(), large.begin(), large.end());
    largestFirst(plan.tooLarge);
    return plan;
}

} // namespace tarvix
