// SPDX-License-Identifier: MIT
#include "planoutput.h"

#include "cli/json.h"
#include "cli/medialisting.h"
#include "cli/message.h"
#include "cli/shellquote.h"
#include "core/failure.h"
#include "core/plan.h"
#include "io/measuredfiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <ostream>
#include <vector>

namespace tarvix {
namespace {

std::string percentText(unsigned permille)
{
    return std::to_string(permille / 10) + "." + std::to_string(permille % 10);
}

// "3 DVD+R", "3 parts of 25 MB"; "one DVD+R", "25 MB".
std::string mediaText(const Capacity& capacity, std::uint64_t count)
{
    if (count == 1)
        return capacity.disc ? "one " + capacity.name : capacity.name;
    return std::to_string(count) + (capacity.disc ? " " : " parts of ") + capacity.name;
}

// What does not fit on one medium, with both sizes; in bytes where the short sizes look alike.
std::string tooLargeText(std::string_view path, ByteCount taken, const PlanForm& form)
{
    const ByteCount room = form.capacity.medium.room();
    std::string takes = roughSize(taken);
    std::string holds = roughSize(room);
    if (takes == holds) {
        takes = std::to_string(taken) + " bytes";
        holds = std::to_string(room) + " bytes";
    }
    std::string text
        = quotedIfUnsafe(path) + " is " + takes + ", larger than " + mediaText(form.capacity, 1);
    // A limit's name is its size already, unless the reserve takes from it.
    if (form.capacity.disc || form.capacity.medium.reserve != 0)
        text += " (" + holds + ")";
    if (form.whole)
        text += "; without --whole its files may go on several";
    return text;
}

// Whether every byte is printable ASCII, eight at a time: taking ' ' from each byte sets the
// high bit of those below it and of those from 0xA0 up, adding 1 sets it from DEL to 0xFE. A
// borrow or carry into the next byte comes only from one that is not printable. The last eight
// bytes are read as one word, overlapping those before them, and a shorter text is padded with
// spaces, so that no byte is looked at alone.
bool printableAscii(std::string_view text) noexcept
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = 0x8080808080808080;
    const auto unprintable
        = [](std::uint64_t word) { return ((word - ' ' * ones) | (word + ones)) & highBits; };
    std::uint64_t word = ' ' * ones;
    if (text.size() < sizeof word) {
        if (!text.empty())
            std::memcpy(&word, text.data(), text.size());
        return !unprintable(word);
    }
    std::uint64_t found = 0;
    for (std::size_t at = 0; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
        found |= unprintable(word);
    }
    std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
    return (found | unprintable(word)) == 0;
}

// As quotedIfUnsafe, without a copy for the plain ASCII names that most are.
void appendQuotedIfUnsafe(std::string& text, std::string_view name)
{
    if (printableAscii(name))
        text.append(name);
    else
        text.append(quotedIfUnsafe(name));
}

} // namespace

bool namesFiles(const PlanForm& form) noexcept
{
    return !form.whole && (!form.fitsOnly || form.json);
}

ByteCount tooLargeAbove(const PlanForm& form) noexcept
{
    if (form.whole)
        return std::numeric_limits<ByteCount>::max(); // a PATH is named, never a file
    // Rounded up to a sector, a file takes less than a sector more than its length.
    const Medium& medium = form.capacity.medium;
    return medium.room() >= medium.sector ? medium.room() - medium.sector : 0;
}

bool writePlan(std::ostream& out, std::ostream& err, const MeasuredFiles& files,
    const MeasuredPaths& measured, const PlanForm& form)
{
    const std::span<const std::string> paths = measured.paths;
    std::string text;
    const Medium& medium = form.capacity.medium;
    // The items are the files, numbered in path order, or with --whole the PATHs in the order
    // of their names.
    std::vector<ByteCount> pathTaken;
    std::vector<std::uint32_t> byName;
    Plan plan;
    if (form.whole) {
        const std::vector<ByteCount> taken = files.takenByPath(medium, paths.size());
        byName.resize(paths.size());
        std::iota(byName.begin(), byName.end(), 0U);
        std::stable_sort(byName.begin(), byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return paths[a] < paths[b]; });
        for (const std::uint32_t path : byName)
            pathTaken.push_back(taken[path]);
        plan = planMedia(pathTaken, medium.room());
    } else {
        plan = files.plan(medium, namesFiles(form));
    }
    const auto takenBy = [&](std::uint32_t item) {
        return form.whole ? pathTaken[item] : takenOn(medium, files.sizeOf(item));
    };
    MeasuredFiles::Paths filePaths(files);
    const auto nameOf = [&](std::uint32_t item) -> std::string_view {
        return form.whole ? std::string_view(paths[byName[item]]) : filePaths.of(item);
    };
    // Each thread that lists items reads their paths with a reader of its own.
    const ItemPaths itemPaths = [&]() -> std::function<std::string_view(std::uint32_t)> {
        if (form.whole)
            return [&](std::uint32_t item) { return std::string_view(paths[byName[item]]); };
        return [reader = MeasuredFiles::Paths(files)](
                   std::uint32_t item) mutable { return reader.of(item); };
    };
    const auto listMedia = [&](const MediumListing& listing) {
        out << text;
        text.clear();
        writeMedia([&](std::string_view part) { out << part; }, plan, itemPaths, listing);
    };

    for (const std::uint32_t item : plan.tooLarge)
        printMessage(err, tooLargeText(nameOf(item), takenBy(item), form));
    const bool placed = plan.tooLarge.empty();
    const bool fits = placed && plan.media.size() <= 1;
    const std::size_t count = plan.media.size();
    const auto percentOf
        = [&](std::size_t m) { return percentText(permilleFull(medium, plan.media[m].used)); };

    if (form.json) {
        text += '{';
        appendJsonInput(text, measured);
        text.append(",\"capacity\":{\"name\":");
        appendJsonString(text, form.capacity.name);
        text.append(",\"bytes\":\"")
            .append(decimalText(medium.capacity))
            .append("\",\"sector\":")
            .append(std::to_string(medium.sector))
            .append(",\"reserve\":\"")
            .append(decimalText(medium.reserve))
            .append("\"},\"whole\":")
            .append(form.whole ? "true" : "false")
            .append(",\"fits\":")
            .append(fits ? "true" : "false")
            .append(",\"taken\":\"")
            .append(decimalText(plan.total))
            .append("\",\"lowerBound\":")
            .append(std::to_string(plan.lowerBound))
            .append(",\"tooLarge\":[");
        for (const std::uint32_t item : plan.tooLarge) {
            if (item != plan.tooLarge.front())
                text += ',';
            text += "{\"path\":";
            appendJsonString(text, nameOf(item));
            text.append(",\"bytes\":\"").append(decimalText(takenBy(item))).append("\"}");
        }
        text += "],\"media\":[";
        listMedia({[&](std::string& to, std::size_t m) {
                       to.append(m == 0 ? "" : ",")
                           .append("{\"number\":")
                           .append(std::to_string(m + 1))
                           .append(",\"bytes\":\"")
                           .append(decimalText(plan.media[m].used))
                           .append("\",\"percent\":\"")
                           .append(percentOf(m))
                           .append("\",\"paths\":[");
                   },
            [](std::string& to, std::string_view path) {
                to += ',';
                appendJsonString(to, path);
            },
            1, [](std::string& to) { to += "]}"; }});
        text += "]}\n";
    } else if (form.fitsOnly) {
        if (fits)
            text.append("fits: ")
                .append(percentText(permilleFull(medium, plan.total)))
                .append("% of ")
                .append(mediaText(form.capacity, 1));
        else {
            text.append("does not fit: ");
            if (count > 0) {
                text.append("needs ").append(mediaText(form.capacity, count));
                if (plan.lowerBound < count)
                    text.append(" (at least ")
                        .append(std::to_string(plan.lowerBound))
                        .append(" by the total)");
            }
            if (!placed) {
                const std::size_t large = plan.tooLarge.size();
                text.append(count > 0 ? ", and " : "")
                    .append(std::to_string(large))
                    .append(form.whole ? " path" : " file")
                    .append(large == 1 ? " is" : "s are")
                    .append(" larger than ")
                    .append(mediaText(form.capacity, 1));
            }
        }
        text += '\n';
    } else if (form.nulSeparated) {
        listMedia({[](std::string&, std::size_t) {},
            [](std::string& to, std::string_view path) { to.append(path).append(1, '\0'); }, 0,
            [](std::string& to) { to.append(1, '\0'); }});
    } else {
        listMedia({[&](std::string& to, std::size_t m) {
                       const std::uint64_t items = plan.media[m].count;
                       to.append("medium ")
                           .append(std::to_string(m + 1))
                           .append(" of ")
                           .append(std::to_string(count))
                           .append(": ")
                           .append(percentOf(m))
                           .append("% of ")
                           .append(mediaText(form.capacity, 1))
                           .append(", ")
                           .append(std::to_string(items))
                           .append(form.whole ? (items == 1 ? " path" : " paths")
                                              : (items == 1 ? " file" : " files"))
                           .append("\n");
                   },
            [](std::string& to, std::string_view path) {
                to.append("  ");
                appendQuotedIfUnsafe(to, path);
                to += '\n';
            },
            0, [](std::string&) {}});
        if (count == 0)
            text.append("nothing to put on ").append(mediaText(form.capacity, 1)).append("\n");
        else
            text.append(mediaText(form.capacity, count))
                .append("; at least ")
                .append(std::to_string(plan.lowerBound))
                .append(" by the total size")
                .append(plan.lowerBound == count ? ", the fewest possible\n" : "\n");
    }
    out << text;
    return form.fitsOnly ? fits : placed;
}

} // namespace tarvix
