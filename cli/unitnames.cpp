// SPDX-License-Identifier: MIT
#include "unitnames.h"

#include "core/conversion.h"
#include "core/numberformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace tarvix {
namespace {

struct Symbol {
    UID unit;
    std::string_view text;
};

// The symbols beyond the catalogue's own: the SI kilo, and the bit multiples as often written.
constexpr std::array otherSymbols{
    Symbol{UID::KiloByte, "kB"},
    Symbol{UID::KibiBit, "Kibit"},
    Symbol{UID::MebiBit, "Mibit"},
    Symbol{UID::GibiBit, "Gibit"},
    Symbol{UID::TebiBit, "Tibit"},
};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return lower(x) == lower(y); });
}

std::vector<std::string_view> symbolsOf(const Unit& u)
{
    std::vector<std::string_view> symbols;
    if (!u.symbol.empty())
        symbols.push_back(u.symbol);
    for (const Symbol& s : otherSymbols)
        if (s.unit == u.id)
            symbols.push_back(s.text);
    return symbols;
}

std::vector<std::string_view> spellingsOf(const Unit& u)
{
    std::vector<std::string_view> spellings{u.name, shortLabel(u)};
    const std::vector<std::string_view> symbols = symbolsOf(u);
    spellings.insert(spellings.end(), symbols.begin(), symbols.end());
    return spellings;
}

// Edits (insert, delete, replace a letter) between a and b, letter case aside.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

struct Candidate {
    UID unit;
    std::string_view spelling;
};

// "MB (MegaByte) or MiBit (MebiBit)"
std::string listed(const std::vector<Candidate>& candidates)
{
    std::string text;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0)
            text += i + 1 == candidates.size() ? " or " : ", ";
        const Unit& u = unit(candidates[i].unit);
        text.append(candidates[i].spelling);
        if (candidates[i].spelling != u.name)
            text.append(" (").append(u.name).append(")");
    }
    return text;
}

// The byte symbols that name differs from in letter case only, and the bit unit that a lower
// "b" may have meant: "Mb" is MB or MiBit.
std::vector<Candidate> sameLetters(std::string_view name)
{
    std::vector<Candidate> candidates;
    for (const Unit& u : catalogue) {
        const std::vector<std::string_view> symbols = symbolsOf(u);
        const auto same = std::find_if(symbols.begin(), symbols.end(),
            [&](std::string_view s) { return !s.ends_with("bit") && sameIgnoringCase(name, s); });
        if (same != symbols.end())
            candidates.push_back({u.id, *same});
    }
    if (candidates.empty() || !name.ends_with('b'))
        return candidates;
    const std::string_view prefix = name.substr(0, name.size() - 1);
    for (const Unit& u : catalogue) {
        if (u.perByte == 1 || u.symbol.empty())
            continue;
        const std::string_view bitPrefix = u.symbol.substr(0, u.symbol.size() - 3);
        if (sameIgnoringCase(prefix, bitPrefix) || sameIgnoringCase(prefix, bitPrefix.substr(0, 1)))
            candidates.push_back({u.id, u.symbol});
    }
    return candidates;
}

// A prefix without its unit ("K", "Ki", "gbit"): the binary and the decimal byte unit, or the
// binary bit unit, that it may have meant. A lone "K" is a KiB to du and a KB to others.
std::vector<Candidate> prefixAlone(std::string_view name)
{
    const bool bits = name.size() > 3 && sameIgnoringCase(name.substr(name.size() - 3), "bit");
    if (bits)
        name.remove_suffix(3);
    const bool binary = name.size() == 2 && lower(name[1]) == 'i';
    if (name.size() != (binary ? 2 : 1))
        return {};
    const char prefix = static_cast<char>(lower(name[0]) - 'a' + 'A');
    std::vector<std::string> spellings{std::string{prefix} + (bits ? "iBit" : "iB")};
    if (!bits && !binary)
        spellings.push_back(std::string{prefix} + "B");
    std::vector<Candidate> candidates;
    for (const std::string& spelling : spellings)
        if (const std::optional<UID> named = unitNamed(spelling))
            candidates.push_back({*named, unit(*named).symbol});
    return candidates;
}

// The spellings fewest edits away, if they are few for the name's length; one per unit.
std::vector<Candidate> nearest(std::string_view name)
{
    const std::size_t allowed = std::max<std::size_t>(1, name.size() / 3);
    std::size_t best = allowed + 1;
    std::vector<Candidate> candidates;
    if (name.empty())
        return candidates;
    for (const Unit& u : catalogue) {
        for (const std::string_view spelling : spellingsOf(u)) {
            // Too far by the lengths alone: a long name costs no long comparisons.
            if (name.size() > spelling.size() + best)
                continue;
            const std::size_t distance = editDistance(name, spelling);
            if (distance < best) {
                best = distance;
                candidates.clear();
            }
            if (distance == best
                && std::none_of(candidates.begin(), candidates.end(),
                    [&](const Candidate& c) { return c.unit == u.id; }))
                candidates.push_back({u.id, spelling});
        }
    }
    return candidates;
}

// Whole bytes as digits; the one unit smaller than a byte as its decimal fraction.
std::string sizeText(const Unit& u)
{
    const long double size = u.multiple / u.perByte;
    if (size == std::floor(size))
        return decimalText(static_cast<ByteCount>(size));
    return displayText(size);
}

std::string joined(const std::vector<std::string_view>& parts)
{
    std::string text;
    for (const std::string_view part : parts)
        text.append(text.empty() ? "" : ", ").append(part);
    return text;
}

} // namespace

std::optional<UID> unitNamed(std::string_view name)
{
    struct Spelling {
        UID unit;
        std::string_view text;
        bool anyCase;
    };
    // Built once: a filter looks up a unit on every line.
    static const std::vector<Spelling> spellings = [] {
        // A bit symbol ends in "bit", whose case tells nothing; in a byte symbol "B" against "b"
        // does.
        std::vector<Spelling> all;
        for (const Unit& u : catalogue) {
            all.push_back({u.id, u.name, true});
            all.push_back({u.id, shortLabel(u), true});
            for (const std::string_view symbol : symbolsOf(u))
                all.push_back({u.id, symbol, symbol.ends_with("bit")});
        }
        return all;
    }();
    for (const Spelling& s : spellings)
        if (s.text.size() == name.size()
            && (s.anyCase ? sameIgnoringCase(name, s.text) : name == s.text))
            return s.unit;
    return std::nullopt;
}

std::string unknownUnitHint(std::string_view name)
{
    constexpr std::string_view list = "tarvix-cli --units lists every unit and its spellings";
    if (const std::vector<Candidate> prefix = prefixAlone(name); !prefix.empty())
        return "did you mean " + listed(prefix) + "? " + std::string(list);
    if (const std::vector<Candidate> cased = sameLetters(name); !cased.empty())
        return "a symbol keeps its case (B is a byte, b a bit): did you mean " + listed(cased)
            + "?";
    if (const std::vector<Candidate> near = nearest(name); !near.empty())
        return "did you mean " + listed(near) + "? " + std::string(list);
    return std::string(list);
}

std::string unitNamesText()
{
    struct Row {
        std::string name, symbols, label, size;
    };
    std::vector<Row> rows{{"Unit", "Symbols", "Report label", "Bytes"}};
    for (const Unit& u : catalogue)
        rows.push_back(
            {std::string(u.name), joined(symbolsOf(u)), std::string(shortLabel(u)), sizeText(u)});

    std::size_t nameWidth = 0, symbolsWidth = 0, labelWidth = 0;
    for (const Row& row : rows) {
        nameWidth = std::max(nameWidth, row.name.size());
        symbolsWidth = std::max(symbolsWidth, row.symbols.size());
        labelWidth = std::max(labelWidth, row.label.size());
    }
    std::string text;
    for (const Row& row : rows) {
        text.append(row.name).append(nameWidth + 2 - row.name.size(), ' ');
        text.append(row.symbols).append(symbolsWidth + 2 - row.symbols.size(), ' ');
        text.append(row.label).append(labelWidth + 2 - row.label.size(), ' ');
        text.append(row.size).append("\n");
    }
    return text;
}

} // namespace tarvix
