// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "check.h"
#include "history/historyfolder.h"
#include "records/fileio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

using namespace moravel::history;
using moravel::fuzz::require;

namespace {

// One folder for the whole run; in memory where the machine offers it, as every
// input that reaches the writer rewrites a file.
HistoryFolder &folder()
{
    // Built once per run: under /dev/shm when that folder exists, otherwise in the default
    // temporary location.
    static const auto dir = [] {
        const QString shm = QStringLiteral("/dev/shm");
        return QDir(shm).exists()
                   ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/moravel-fuzz-XXXXXX"))
                   : std::make_unique<QTemporaryDir>();
    }();
    // If the folder could not be made, the run aborts here.
    require(dir->isValid(), "a temporary folder");
    // Every input shares this one folder object and its path.
    static HistoryFolder f(dir->path());
    return f;
}

// Removes files 1, 2, 3… and stops at the first number with no file, so a file after a gap stays.
void clearFolder()
{
    for (int number = 1; QFile::exists(folder().filePath(number)); ++number) {
        QFile::remove(folder().filePath(number));
    }
}

// Any bytes as a history file: the reader and the viewer agree, and a sound
// file takes one more entry through the writer and keeps what it had.
void checkFile(QByteArrayView bytes)
{
    const Validation v = validateHistory(bytes);
    const QList<HistoryRow> rows = historyRows(bytes);
    // This runs before the validity test, so a damaged file must also report zero entries.
    require(rows.size() == v.entries, "the viewer shows every entry of a sound file");
    if (!v.valid) {
        require(rows.isEmpty(), "a damaged file shows nothing");
        return;
    }
    // A file already holding EntriesPerFile entries has no room left, so the append check, which
    // expects file 1, is skipped.
    if (v.entries >= EntriesPerFile) {
        return;
    }
    // Clears the folder so that file 1 holds exactly the input bytes.
    clearFolder();
    require(moravel::records::writeWholeFile(folder().filePath(1), bytes.toByteArray()),
            "the file is put in place");
    HisStr entry;
    entry.HName = QStringLiteral("Fuzz");
    // A fixed time keeps the appended entry the same for every input.
    const auto result = folder().append({entry}, QDateTime(QDate(2026, 12, 13), QTime(6, 0)));
    require(result.ok && result.fileNumber == 1, "a sound file with room takes the entry");
    const Validation after = folder().validate(1);
    require(after.valid && after.entries == v.entries + 1,
            "the file stays sound, one entry longer");
    const QList<HistoryRow> again = folder().rows(1);
    require(again.size() == rows.size() + 1, "one row more");
    // Compares each old row field by field with its row after the append.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const HistoryRow &a = rows[i];
        const HistoryRow &b = again[i];
        require(a.time == b.time && a.date == b.date && a.player == b.player &&
                    a.games == b.games && a.result == b.result && a.rating == b.rating &&
                    a.type == b.type,
                "the old entries are kept as they were");
    }
    require(again.last().player == QLatin1String("Fuzz"), "the new entry is last");
}

// Entries made from the input go through the writer and read back as written.
void checkEntries(QByteArrayView bytes)
{
    // Reads the same input bytes a second time, now as values. Day 28 at most keeps every month
    // and year a valid date.
    FuzzedDataProvider in(reinterpret_cast<const std::uint8_t *>(bytes.data()),
                          static_cast<std::size_t>(bytes.size()));
    const QDate date(in.ConsumeIntegralInRange(1, 9999), in.ConsumeIntegralInRange(1, 12),
                     in.ConsumeIntegralInRange(1, 28));
    const QTime time(in.ConsumeIntegralInRange(0, 23), in.ConsumeIntegralInRange(0, 59));
    const QDateTime when(date, time);
    // Between one and four entries, all written at one time.
    QList<HisStr> entries(in.ConsumeIntegralInRange(1, 4));
    for (HisStr &e : entries) {
        const std::string name = in.ConsumeRandomLengthString(80);
        // A consumed bool decides whether the name bytes are read as UTF-8 or as cp1251.
        e.HName = in.ConsumeBool() ? QString::fromUtf8(name.data(), qsizetype(name.size()))
                                   : moravel::records::fromCp1251(QByteArrayView(name));
        e.HKon = in.ConsumeIntegral<int>();
        e.HRes = in.ConsumeIntegral<int>();
        e.HRei = in.ConsumeFloatingPointInRange(-1e9, 1e9);
        // Stays within 0..3 because it indexes Types below.
        e.Ac = in.ConsumeIntegralInRange<std::uint8_t>(0, 3);
    }
    // Clearing first makes the append start a new file 1.
    clearFolder();
    const auto result = folder().append(entries, when);
    require(result.ok && result.fileNumber == 1, "a new file takes the entries");
    const Validation v = folder().validate(1);
    require(v.valid && v.entries == entries.size(), "a written file is sound");
    const QList<HistoryRow> rows = folder().rows(1);
    require(rows.size() == entries.size(), "every entry is shown");
    static const QString Types[] = {QStringLiteral("Local"), QStringLiteral("Account"),
                                    QStringLiteral("Tourney"), QStringLiteral("Net")};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const HisStr &e = entries[i];
        const HistoryRow &r = rows[i];
        require(r.time == time.toString(QStringLiteral("hh:mm")), "the time reads back");
        require(r.date == date.toString(QStringLiteral("dd.MM.yyyy")), "the date reads back");
        // The expected text is clamped. For example, HKon 5000 reads back as "999" and -500 as
        // "-99".
        require(r.games == QString::number(std::clamp(e.HKon, -99, 999)),
                "the match number reads back");
        // The result is clamped to nine digits either way, so 2,000,000,000 reads back as
        // "999999999".
        require(r.result == QString::number(std::clamp(e.HRes, -999'999'999, 999'999'999)),
                "the result reads back");
        require(r.rating == QString::fromLatin1(historyRatingText(e.HRei)),
                "the rating reads back");
        require(r.type == Types[e.Ac], "the kind of game reads back");
        // These checks hold for any name: it fits NameWidth, has no trailing space and no
        // character below 32.
        require(r.player.size() <= NameWidth && !r.player.endsWith(u' ') &&
                    std::none_of(r.player.begin(), r.player.end(),
                                 [](QChar c) { return c.unicode() < 32; }),
                "the name stays within its column, without controls");
        const QString plain = e.HName.trimmed();
        // Only a name that is already trimmed, fits the column and is printable ASCII must come
        // back unchanged. " Bob" or a tab in the name is covered only by the checks above.
        const bool printableAscii = plain == e.HName && plain.size() <= NameWidth &&
                                    std::all_of(plain.begin(), plain.end(), [](QChar c) {
                                        return c.unicode() >= 32 && c.unicode() < 127;
                                    });
        if (printableAscii) {
            require(r.player == plain, "a plain name reads back unchanged");
        }
    }
}

} // namespace

// Each input is tested twice: once as a whole history file, then as values that make new entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes = moravel::fuzz::bytesOf(data, size);
    checkFile(bytes);
    checkEntries(bytes);
    return 0;
}
