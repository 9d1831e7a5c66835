// SPDX-License-Identifier: MIT
#include "planoutput.h"

#include "cli/json.h"
#include "cli/message.h"
#include "cli/shellquote.h"
#include "core/failure.h"
#include "core/plan.h"
#include "io/measuredfiles.h"

#include <algorithm>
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

// As quotedIfUnsafe, without a copy for the plain ASCII names that most are.
void appendQuotedIfUnsafe(std::string& text, std::string_view name)
{
    if (std::all_of(name.begin(), name.end(), [](char c) { return c >= ' ' && c < '\x7f'; }))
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
    // Written as it is made, so that a plan of many files never lies in memory twice.
    std::string text;
    const auto spill = [&] {
        if (text.size() >= (1 << 16)) {
            out << text;
            text.clear();
        }
    };
    const Medium& medium = form.capacity.medium;
    std::vector<ByteCount> pathTaken;
    if (form.whole) {
        pathTaken.assign(paths.size(), 0);
        for (std::uint32_t file = 0; file < files.size(); ++file) {
            ByteCount& sum = pathTaken[files.pathOf(file)];
            if (__builtin_add_overflow(sum, takenOn(medium, files.sizeOf(file)), &sum))
                throw Failure("Error: overflow: the total is 2^64 bytes or more");
        }
    }
    const auto takenBy = [&](std::uint32_t item) {
        return form.whole ? pathTaken[item] : takenOn(medium, files.sizeOf(item));
    };
    // One buffer for every name, so that listing a million files allocates none each.
    std::string name;
    const auto nameOf = [&](std::uint32_t item) -> const std::string& {
        name.clear();
        if (form.whole)
            name = paths[item];
        else
            files.appendPath(name, item);
        return name;
    };
    std::vector<std::uint32_t> byPath;
    if (form.whole) {
        byPath.resize(paths.size());
        std::iota(byPath.begin(), byPath.end(), 0U);
        std::stable_sort(byPath.begin(), byPath.end(),
            [&](std::uint32_t a, std::uint32_t b) { return paths[a] < paths[b]; });
    } else if (namesFiles(form)) {
        byPath = files.inPathOrder();
    } else {
        // A count of media does not depend on the order of equal sizes: no sorting by path.
        byPath.resize(files.size());
        std::iota(byPath.begin(), byPath.end(), 0U);
    }
    Plan plan = planMedia(byPath, medium.room(), takenBy);
    byPath = {};
    if (!form.whole && !namesFiles(form))
        std::sort(
            plan.tooLarge.begin(), plan.tooLarge.end(), [&](std::uint32_t a, std::uint32_t b) {
                const ByteCount takenA = takenBy(a);
                const ByteCount takenB = takenBy(b);
                return takenA != takenB ? takenA > takenB : files.beforeInPath(a, b);
            });

    for (const std::uint32_t item : plan.tooLarge)
        printMessage(err, tooLargeText(nameOf(item), takenBy(item), form));
    const bool placed = plan.tooLarge.empty();
    const bool fits = placed && plan.media.size() <= 1;
    const std::size_t count = plan.media.size();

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
        for (std::size_t m = 0; m < count; ++m) {
            const Plan::Medium& on = plan.media[m];
            text.append(m == 0 ? "" : ",")
                .append("{\"number\":")
                .append(std::to_string(m + 1))
                .append(",\"bytes\":\"")
                .append(decimalText(on.used))
                .append("\",\"percent\":\"")
                .append(percentText(permilleFull(medium, on.used)))
                .append("\",\"paths\":[");
            for (const std::uint32_t item : on.items) {
                if (item != on.items.front())
                    text += ',';
                appendJsonString(text, nameOf(item));
                spill();
            }
            text += "]}";
        }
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
        for (const Plan::Medium& on : plan.media) {
            for (const std::uint32_t item : on.items) {
                text.append(nameOf(item)).append(1, '\0');
                spill();
            }
            text.append(1, '\0');
        }
    } else {
        for (std::size_t m = 0; m < count; ++m) {
            const Plan::Medium& on = plan.media[m];
            text.append("medium ")
                .append(std::to_string(m + 1))
                .append(" of ")
                .append(std::to_string(count))
                .append(": ")
                .append(percentText(permilleFull(medium, on.used)))
                .append("% of ")
                .append(mediaText(form.capacity, 1))
                .append(", ")
                .append(std::to_string(on.items.size()))
                .append(form.whole ? (on.items.size() == 1 ? " path" : " paths")
                                   : (on.items.size() == 1 ? " file" : " files"))
                .append("\n");
            for (const std::uint32_t item : on.items) {
                text.append("  ");
                appendQuotedIfUnsafe(text, nameOf(item));
                text += '\n';
                spill();
            }
        }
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
