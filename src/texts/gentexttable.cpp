// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers

// Turns table.tsv into C++ source so the table is a constant of the program image.
// Usage: gentexttable <table.tsv> <output.cpp> [<rownames.tsv> <rows.h>]
//
// The optional names file gives the rows that code refers to a name each, one
// "row<TAB>Name" per line ('#' starts a comment); the header it becomes holds
// `Row::Name` constants, so code never carries a bare row number.
//
// Accepted input: UTF-8 (an optional byte order mark), one row per line as
// "row<TAB>cell0<TAB>...<TAB>cell9", LF or CR LF line ends, rows in any order,
// missing trailing cells and missing rows empty. Cells escape "\n", "\r", "\t"
// and "\\". Anything that would lose or corrupt text (a repeated or unknown row
// number, an eleventh cell, a bad escape, invalid UTF-8) stops the build.

#include "texts/tablelayout.h"

#include <array>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using moravel::texts::LanguageCount;
using moravel::texts::RowCount;

struct Failure {
    std::string message;
};

std::string unescape(const std::string &cell)
{
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        if (++i == cell.size()) {
            throw Failure{"cell ends in a lone backslash"};
        }
        switch (cell[i]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            throw Failure{std::string("unknown escape \\") + cell[i]};
        }
    }
    return out;
}

std::u16string toUtf16(const std::string &utf8)
{
    std::u16string out;
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(utf8[k]);
    };
    while (i < utf8.size()) {
        const unsigned char lead = byte(i);
        char32_t cp = 0;
        std::size_t extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            throw Failure{"invalid UTF-8"};
        }
        if (extra != 0 && i + extra >= utf8.size()) {
            throw Failure{"truncated UTF-8 sequence"};
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                throw Failure{"invalid UTF-8"};
            }
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            throw Failure{"invalid UTF-8"};
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return out;
}

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const auto tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

int parseRow(const std::string &field)
{
    if (field.empty() || field.size() > 4 ||
        field.find_first_not_of("0123456789") != std::string::npos) {
        throw Failure{"row number \"" + field + "\" is not a number"};
    }
    const int row = std::stoi(field);
    if (row >= RowCount) {
        throw Failure{"row number " + field + " is beyond the table"};
    }
    return row;
}

using Table = std::vector<std::array<std::u16string, LanguageCount>>;

Table readTable(std::istream &in, const std::string &path)
{
    Table table(RowCount);
    std::vector<bool> seen(RowCount, false);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        try {
            if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) {
                line.erase(0, 3);
            }
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty()) {
                continue;
            }
            const auto fields = splitTabs(line);
            if (fields.size() > LanguageCount + 1) {
                throw Failure{"more than " + std::to_string(LanguageCount) + " cells"};
            }
            const int row = parseRow(fields[0]);
            if (seen[static_cast<std::size_t>(row)]) {
                throw Failure{"row " + fields[0] + " appears twice"};
            }
            seen[static_cast<std::size_t>(row)] = true;
            for (std::size_t c = 1; c < fields.size(); ++c) {
                table[static_cast<std::size_t>(row)][c - 1] = toUtf16(unescape(fields[c]));
            }
        } catch (const Failure &f) {
            throw Failure{path + ":" + std::to_string(lineNumber) + ": " + f.message};
        }
    }
    return table;
}

void writeSource(std::ostream &out, const Table &table)
{
    std::u16string pool;
    std::map<std::u16string, std::size_t> offsets;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (const auto &row : table) {
        for (const auto &cell : row) {
            auto [it, added] = offsets.try_emplace(cell, pool.size());
            if (added) {
                pool += cell;
            }
            spans.emplace_back(it->second, cell.size());
        }
    }

    out << "// Generated by gentexttable from table.tsv; edit the table, not this file.\n"
           "#include \"texts/tablelayout.h\"\n\n"
           "namespace moravel::texts::detail {\n\n"
           "extern const char16_t TextPool[] = {";
    for (std::size_t i = 0; i < pool.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(pool[i]) << ',';
    }
    // Keeps the array non-empty when every cell is empty.
    out << "\n    0};\n\nextern const CellSpan TextCells[RowCount * LanguageCount] = {";
    for (std::size_t i = 0; i < spans.size(); ++i) {
        out << (i % 8 == 0 ? "\n    " : " ") << '{' << spans[i].first << ", " << spans[i].second
            << "},";
    }
    out << "\n};\n\n} // namespace moravel::texts::detail\n";
}

bool isIdentifier(const std::string &name)
{
    if (name.empty() || name.front() < 'A' || name.front() > 'Z') {
        return false;
    }
    return name.find_first_not_of(
               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") ==
           std::string::npos;
}

// Reads the names file; a name or row given twice, or a row the table leaves
// empty in every language, stops the build, since code would show nothing.
std::vector<std::pair<std::string, int>> readRowNames(std::istream &in, const Table &table)
{
    std::vector<std::pair<std::string, int>> names;
    std::map<std::string, int> byName;
    std::map<int, std::string> byRow;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        try {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty() || line.front() == '#') {
                continue;
            }
            const auto fields = splitTabs(line);
            if (fields.size() != 2) {
                throw Failure{"expected \"row<TAB>Name\""};
            }
            const int row = parseRow(fields[0]);
            const std::string &name = fields[1];
            if (!isIdentifier(name)) {
                throw Failure{"\"" + name +
                              "\" is not a name (A-Z first, then letters and digits)"};
            }
            if (!byName.emplace(name, row).second) {
                throw Failure{"name " + name + " appears twice"};
            }
            if (!byRow.emplace(row, name).second) {
                throw Failure{"row " + fields[0] + " is named twice"};
            }
            const auto &cells = table[static_cast<std::size_t>(row)];
            bool empty = true;
            for (const auto &cell : cells) {
                empty = empty && cell.empty();
            }
            if (empty) {
                throw Failure{"row " + fields[0] + " is empty in every language"};
            }
            names.emplace_back(name, row);
        } catch (const Failure &f) {
            throw Failure{"names line " + std::to_string(lineNumber) + ": " + f.message};
        }
    }
    return names;
}

void writeRowNames(std::ostream &out, const std::vector<std::pair<std::string, int>> &names)
{
    out << "// Generated by gentexttable from rownames.tsv; do not edit.\n"
           "#pragma once\n\n"
           "// The text rows that code shows, by name.\n"
           "namespace moravel::texts::Row {\n\n";
    for (const auto &[name, row] : names) {
        out << "inline constexpr int " << name << " = " << row << ";\n";
    }
    out << "\n} // namespace moravel::texts::Row\n";
}

bool writeFile(const char *path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "gentexttable: cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: gentexttable <table.tsv> <output.cpp> [<rownames.tsv> <rows.h>]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "gentexttable: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::ostringstream source;
    std::ostringstream header;
    try {
        const Table table = readTable(in, argv[1]);
        writeSource(source, table);
        if (argc == 5) {
            std::ifstream names(argv[3], std::ios::binary);
            if (!names) {
                std::cerr << "gentexttable: cannot read " << argv[3] << '\n';
                return 1;
            }
            writeRowNames(header, readRowNames(names, table));
        }
    } catch (const Failure &f) {
        std::cerr << "gentexttable: " << f.message << '\n';
        return 1;
    }
    if (!writeFile(argv[2], source.str())) {
        return 1;
    }
    return argc == 5 && !writeFile(argv[4], header.str()) ? 1 : 0;
}
