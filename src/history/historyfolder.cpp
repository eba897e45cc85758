// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historyfolder.h"

#include "records/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace moravel::history {
namespace {

// The five bytes count only if all of them are ASCII digits. A short line or a space-padded field
// gives nullopt.
std::optional<int> fiveDigits(const QByteArray &line, int offset)
{
    const QByteArray field = line.mid(offset, 5);
    if (field.size() != 5 ||
        !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return field.toInt();
}

// The totals alone would miss damage confined to a line's own checksum columns.
bool ownChecksumsHold(const QByteArray &line)
{
    const auto a = fiveDigits(line, 99);
    const auto b = fiveDigits(line, 104);
    const auto c = fiveDigits(line, 109);
    return a && b && c && LineChecksum{*a, *b, *c} == lineChecksum(line);
}

struct Parsed {
    bool valid = false;
    QList<QByteArray> entries;
};

// A valid file has 114-byte lines of entries, then a line starting with '$', then the totals line,
// then only empty lines. The running sums include the '$' line, as totalsLine does when writing.
// Any deviation gives an invalid result with no entries.
Parsed parse(QByteArrayView bytes)
{
    Parsed p;
    const QList<QByteArray> lines = records::splitLines(bytes);
    long long a = 0;
    long long b = 0;
    long long c = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.size() != EntryLineLength || !ownChecksumsHold(line)) {
            return {};
        }
        const LineChecksum sum = lineChecksum(line);
        a += sum.a;
        b += sum.b;
        c += sum.c;
        if (!line.startsWith('$')) {
            p.entries.append(line);
            continue;
        }
        // A '$' line with nothing after it is invalid.
        if (i + 1 >= lines.size()) {
            return {};
        }
        const QByteArray &totals = lines[i + 1];
        auto ten = [](long long v) {
            return QByteArray::number(v).rightJustified(10, '0');
        };
        if (totals != ten(a) + ten(b) + ten(c)) {
            return {};
        }
        for (qsizetype j = i + 2; j < lines.size(); ++j) {
            if (!lines[j].isEmpty()) {
                return {};
            }
        }
        p.valid = true;
        return p;
    }
    // A file with no '$' line is invalid, and so is an empty one.
    return {};
}

QString fromCp1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder(bytes);
}

QString typeName(char kind)
{
    switch (kind) {
    case 'L':
        return QStringLiteral("Local");
    case 'N':
        return QStringLiteral("Net");
    case 'A':
        return QStringLiteral("Account");
    case 'T':
        return QStringLiteral("Tourney");
    default:
        return {};
    }
}

QString trimmedRight(QString s)
{
    while (s.endsWith(QLatin1Char(' '))) {
        s.chop(1);
    }
    return s;
}

} // namespace

Validation validateHistory(QByteArrayView bytes)
{
    const Parsed p = parse(bytes);
    Validation v;
    v.exists = true;
    v.valid = p.valid;
    // Entries are counted only for a valid file. An invalid one reports 0.
    v.entries = p.valid ? static_cast<int>(p.entries.size()) : 0;
    return v;
}

QList<HistoryRow> historyRows(QByteArrayView bytes)
{
    QList<HistoryRow> rows;
    const Parsed p = parse(bytes);
    for (const QByteArray &line : p.entries) {
        HistoryRow row;
        // The offsets mirror entryLine's layout: time 0–4, date 5–14, name 15–65, games 66–68,
        // result 69–78, rating 79–88, kind at 89.
        row.time = fromCp1251(line.mid(0, 5)).trimmed();
        row.date = fromCp1251(line.mid(5, 10)).trimmed();
        // The name is trimmed only on the right, so any leading spaces in it are kept.
        row.player = trimmedRight(fromCp1251(line.mid(15, NameWidth)));
        row.games = fromCp1251(line.mid(66, 3)).trimmed();
        row.result = fromCp1251(line.mid(69, 10)).trimmed();
        row.rating = fromCp1251(line.mid(79, 10)).trimmed();
        // A kind byte outside L, N, A and T gives empty text.
        row.type = typeName(line[89]);
        rows.append(row);
    }
    return rows;
}

HistoryFolder::HistoryFolder(const QString &folder, const QString &series)
    : m_folder(QDir::cleanPath(folder)), m_series(series)
{}

QString HistoryFolder::filePath(int number) const
{
    // For example, number 7 in series "X" gives "folder/X_I0007.hst".
    return QStringLiteral("%1/%2_I%3.hst")
        .arg(m_folder, m_series)
        .arg(number, 4, 10, QLatin1Char('0'));
}

Validation HistoryFolder::validate(int number) const
{
    const QString path = filePath(number);
    const QFileInfo info(path);
    if (!info.exists()) {
        return {};
    }
    const auto bytes = records::readWholeFile(path);
    // A file that exists but cannot be read counts as existing and invalid. Its date is still
    // taken from the file's modification time.
    Validation v = bytes ? validateHistory(*bytes) : Validation{true, false, 0, {}};
    v.date = info.lastModified().date();
    return v;
}

HistoryFolder::AppendResult HistoryFolder::append(const QList<HisStr> &entries,
                                                  const QDateTime &when) const
{
    AppendResult result;
    if (!QDir().mkpath(m_folder)) {
        return result;
    }
    // next indexes the entries still to be written, and files are tried from 1 upward. A file that
    // is unreadable, invalid or full is skipped, not overwritten. Otherwise its entries are kept
    // and new ones are added up to EntriesPerFile. For example, a file two short of full takes two
    // of three new entries, and the third goes on to the next file.
    qsizetype next = 0;
    for (int number = 1; number <= LastFileNumber && next < entries.size(); ++number) {
        const QString path = filePath(number);
        QList<QByteArray> lines;
        if (QFileInfo::exists(path)) {
            const auto bytes = records::readWholeFile(path);
            if (!bytes) {
                continue;
            }
            Parsed p = parse(*bytes);
            if (!p.valid || p.entries.size() >= EntriesPerFile) {
                continue;
            }
            lines = std::move(p.entries);
        }
        while (lines.size() < EntriesPerFile && next < entries.size()) {
            lines.append(entryLine(entries[next++], when));
        }
        lines.append(endLine());
        // The totals cover the entries and the end line, matching parse's running sums.
        lines.append(totalsLine(lines));
        QByteArray bytes;
        for (const QByteArray &line : lines) {
            bytes += line;
            // Every line, the totals included, ends in CRLF.
            bytes += "\r\n";
        }
        if (!records::writeWholeFile(path, bytes)) {
            // A failed write stops here. fileNumber then names the last file written successfully.
            return result;
        }
        result.fileNumber = number;
    }
    // ok holds only when every entry found a place. With all LastFileNumber files full or invalid,
    // the rest are left out. An empty list writes nothing and gives ok.
    result.ok = next == entries.size();
    return result;
}

QList<HistoryFileItem> HistoryFolder::files() const
{
    QList<HistoryFileItem> items;
    // The listing stops at the first missing number, so a gap hides every later file. Invalid
    // files are left out without stopping it.
    for (int number = 1; number <= LastFileNumber; ++number) {
        const Validation v = validate(number);
        if (!v.exists) {
            break;
        }
        if (!v.valid) {
            continue;
        }
        const QString date = v.date.toString(QStringLiteral("dd.MM.yyyy"));
        items.append(
            {number, v.entries, v.date,
             QStringLiteral("File I%1 %2").arg(number, 4, 10, QLatin1Char('0')).arg(date)});
    }
    return items;
}

QList<HistoryRow> HistoryFolder::rows(int number) const
{
    const auto bytes = records::readWholeFile(filePath(number));
    // An unreadable or invalid file gives no rows.
    return bytes ? historyRows(*bytes) : QList<HistoryRow>{};
}

std::optional<QString> HistoryFolder::playerPicturePath(const QString &nick) const
{
    QString name;
    // Control characters and both slash kinds are dropped, so the name holds no path separator. A
    // name left empty, ".", or ".." is refused.
    for (QChar c : nick) {
        if (c.unicode() >= 32 && c != QLatin1Char('/') && c != QLatin1Char('\\')) {
            name += c;
        }
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return std::nullopt;
    }
    return m_folder + QLatin1Char('/') + name + QStringLiteral(".bmp");
}

int initialHistoryFile(const QList<HistoryFileItem> &files, int remembered)
{
    if (files.isEmpty()) {
        return 0;
    }
    for (const HistoryFileItem &item : files) {
        if (item.number == remembered) {
            return remembered;
        }
    }
    // If the remembered number is not listed, the last listed file is used. For example, with
    // files 1, 2 and 5 and remembered 3, the result is 5.
    return files.last().number;
}

} // namespace moravel::history
