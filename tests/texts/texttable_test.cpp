// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "texts/texts.h"
#include "texts/usedrows.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace moravel::texts {
namespace {

// The file is merged by hand from several sources, so it is held to the exact
// layout here even though the build accepts looser input.
struct TableFile {
    // Holds one entry per line with the right field count; a line with a wrong count adds only a
    // problem, so there can be fewer rows than lines.
    std::vector<std::vector<QString>> rows; // cells 0..9, unescaped
    // Every departure from the exact layout, prefixed with "line N: " when it concerns one line.
    QStringList problems;
};

// Undoes the four escapes \n, \r, \t and \\; any other character after a backslash, or a backslash
// at the very end, gives nullopt, so "a\\tb" becomes a, tab, b.
std::optional<QString> unescape(const QString &cell)
{
    QString out;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] != u'\\') {
            out += cell[i];
            continue;
        }
        // The index moves past the backslash here, so the switch reads the escaped character and
        // the loop's ++i then steps beyond it.
        if (++i == cell.size()) {
            return std::nullopt;
        }
        switch (cell[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

TableFile readTableFile()
{
    TableFile table;
    // The table's path comes from the MORAVEL_TEXT_TABLE macro.
    QFile file(QStringLiteral(MORAVEL_TEXT_TABLE));
    if (!file.open(QIODevice::ReadOnly)) {
        table.problems << QStringLiteral("cannot open ") + file.fileName();
        return table;
    }
    const QByteArray bytes = file.readAll();
    // Each check only records a problem and reading goes on, so one run reports every problem at
    // once.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        table.problems << QStringLiteral("byte order mark");
    }
    if (bytes.contains('\r')) {
        table.problems << QStringLiteral("carriage return outside an escape");
    }
    if (!bytes.endsWith('\n')) {
        table.problems << QStringLiteral("last line has no line feed");
    }
    // fromUtf8 replaces invalid sequences with U+FFFD, so its presence marks invalid UTF-8; a
    // U+FFFD written in the file itself would be reported the same way.
    const QString content = QString::fromUtf8(bytes);
    if (content.contains(QChar::ReplacementCharacter)) {
        table.problems << QStringLiteral("invalid UTF-8");
    }
    QStringList lines = content.split(u'\n');
    // Splitting after the final line feed leaves an empty last element; removing it keeps one
    // entry per line, and an empty file ends up with no lines.
    lines.removeLast(); // after the final line feed
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QStringList fields = lines[n].split(u'\t');
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        // A line needs the row number plus one field per language; a line with any other count is
        // reported and left out of rows.
        if (fields.size() != LanguageCount + 1) {
            table.problems << where + QStringLiteral("%1 fields").arg(fields.size());
            continue;
        }
        if (fields[0] != QString::number(n)) {
            table.problems << where + QStringLiteral("row number ") + fields[0];
        }
        std::vector<QString> cells;
        for (qsizetype c = 1; c < fields.size(); ++c) {
            const auto cell = unescape(fields[c]);
            if (!cell) {
                table.problems << where + QStringLiteral("bad escape in cell %1").arg(c - 1);
            }
            // A cell with a bad escape is kept as empty, so every row still has LanguageCount
            // cells and later indexing stays in range.
            cells.push_back(cell.value_or(QString()));
        }
        table.rows.push_back(cells);
    }
    return table;
}

TEST(TextTable, FileHas1065RowsOfTenCellsInOrder)
{
    const TableFile table = readTableFile();
    EXPECT_TRUE(table.problems.isEmpty()) << table.problems.join(u'\n').toStdString();
    // Together with an empty problem list, this means every line is well formed and numbered 0 to
    // RowCount-1.
    EXPECT_EQ(table.rows.size(), std::size_t{RowCount});
}

TEST(TextTable, CompiledTableMatchesFile)
{
    const TableFile table = readTableFile();
    // ASSERT stops the test when rows are missing, because the loop below indexes table.rows by
    // row number.
    ASSERT_EQ(table.rows.size(), std::size_t{RowCount});
    for (int row = 0; row < RowCount; ++row) {
        for (int lang = 0; lang < LanguageCount; ++lang) {
            const QString &cell =
                table.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(lang)];
            // In single-column rows only the Russian column may hold text; textIn returns that
            // Russian text for every language, so the other columns are checked for emptiness
            // instead of compared.
            if (isSingleColumnRow(row) && lang != Russian) {
                EXPECT_TRUE(cell.isEmpty())
                    << "single-column row " << row << " has text in column " << lang;
                continue;
            }
            // Every other cell must equal the compiled text exactly, after unescaping.
            EXPECT_EQ(textIn(row, lang), cell) << "row " << row << " language " << lang;
        }
    }
}

TEST(TextTable, OnlyUsedRowsHoldText)
{
    // Text in a row the game never shows usually means a merge shifted rows.
    for (int row = 0; row < RowCount; ++row) {
        if (isUsedRow(row)) {
            continue;
        }
        // An unused row must be empty in every language.
        for (int lang = 0; lang < LanguageCount; ++lang) {
            EXPECT_TRUE(textIn(row, lang).isEmpty()) << "row " << row << " language " << lang;
        }
    }
}

TEST(TextTable, UsedRowListIsAscendingAndInsideTheTable)
{
    EXPECT_TRUE(std::is_sorted(UsedRows.begin(), UsedRows.end()));
    // adjacent_find returning end means no two neighbours are equal, which together with sorting
    // rules out duplicates.
    EXPECT_EQ(std::adjacent_find(UsedRows.begin(), UsedRows.end()), UsedRows.end());
    // The list is sorted, so a valid last entry means no entry lies beyond the table.
    EXPECT_TRUE(isValidRow(UsedRows.back()));
    // Spot checks: row 0 and the last row, 1064, are used, row 1 is not, and a negative row is
    // not.
    EXPECT_TRUE(isUsedRow(0));
    EXPECT_FALSE(isUsedRow(1));
    EXPECT_TRUE(isUsedRow(1064));
    EXPECT_FALSE(isUsedRow(-1));
}

TEST(TextTable, EveryUsedRowFilledInEnglishAndRussian)
{
    for (const int row : UsedRows) {
        EXPECT_FALSE(textIn(row, English).isEmpty()) << "row " << row;
        EXPECT_FALSE(textIn(row, Russian).isEmpty()) << "row " << row;
    }
}

TEST(TextTable, EveryUsedRowFilledInAllLanguages)
{
    // Single-column rows are skipped because textIn gives their Russian text for German too, which
    // would make the German column look filled.
    bool germanPresent = false;
    for (int row = 0; row < RowCount && !germanPresent; ++row) {
        germanPresent = !isSingleColumnRow(row) && !textIn(row, German).isEmpty();
    }
    // When the German column holds no text, the test is skipped instead of failing.
    if (!germanPresent) {
        GTEST_SKIP() << "the German column is empty: the eight translated columns have not been "
                        "merged into table.tsv yet";
    }
    // Otherwise every used row needs text in every language; single-column rows pass because they
    // give the Russian text in each.
    for (const int row : UsedRows) {
        for (int lang = 0; lang < LanguageCount; ++lang) {
            EXPECT_FALSE(textIn(row, lang).isEmpty()) << "row " << row << " language " << lang;
        }
    }
}

// Expected English and Russian text of one row, as UTF-16 literals, so that \n\r, \" and blanks
// are compared exactly.
struct QuotedRow {
    int row;
    const char16_t *english;
    const char16_t *russian;
};

class QuotedRows : public ::testing::TestWithParam<QuotedRow> {};

// Blanks at either end, grave accents, embedded quotes and LF CR breaks all have
// to survive the file format and the generator unchanged.
TEST_P(QuotedRows, TextIsExactlyAsQuoted)
{
    const QuotedRow &q = GetParam();
    // fromUtf16 with no length reads the literal up to its terminating null.
    EXPECT_EQ(textIn(q.row, English), QString::fromUtf16(q.english)) << "row " << q.row;
    EXPECT_EQ(textIn(q.row, Russian), QString::fromUtf16(q.russian)) << "row " << q.row;
}

// Rows 76, 91 and 291 hold stored LF CR breaks, row 7 has blanks at both ends, and row 1062 is
// single-column, so its Russian text equals its English text.
INSTANTIATE_TEST_SUITE_P(
    TextTable, QuotedRows,
    ::testing::Values(
        QuotedRow{7, u" The members of club    Games    Score ",
                  u"     Члены клуба         Коны    Счёт  "},
        QuotedRow{58, u"Result: ", u"Результат: "},
        QuotedRow{76, u"Your name and/or the password were successfully changed!\n\rNew name: ",
                  u"Ваше имя и/или пароль были успешно изменены!\n\rНовое имя: "},
        QuotedRow{90, u"The file \"", u"Файл \""},
        QuotedRow{91, u"\" has incorrect attributes!\n\rThe work of the program will be incorrect!",
                  u"\" имеет неверные атрибуты!\n\rРабота программы будет некорректной!"},
        QuotedRow{93, u"Can`t find the file", u"Не могу найти файл"},
        QuotedRow{195, u"CLUB \"HALL OF ACES\"", u"КЛУБ \"ЗАЛ ТУЗОВ\""},
        QuotedRow{268, u"Your Facebook", u"Ваш страничка в FaceBook`е"},
        QuotedRow{283, u"\"Fly\" cards", u"\"Летающие\" карты"},
        QuotedRow{291,
                  u"Attention!\n\rThese installations should be changed only in case of "
                  u"incorrect map of fonts!",
                  u"Внимание!\n\rЭти установки следует изменять только в случае некорректного "
                  u"отображения шрифтов!"},
        QuotedRow{1018, u"Can`t find ", u"Не могу найти "},
        QuotedRow{1035, u"The best player of games from under the account: ",
                  u"Лучший игрок игр из-под аккаунта: "},
        QuotedRow{1042, u"Player", u"У игрока"},
        QuotedRow{1043, u"time is up!", u"закончилось время!"},
        QuotedRow{1062, u"WINDOWS. ONLINE TOURNAMENT", u"WINDOWS. ONLINE TOURNAMENT"}));

TEST(TextTable, SameEnglishDifferentRowsStayDistinct)
{
    // Five rows share the English "Player", but their Russian texts differ, as checked for rows 79
    // and 1042, so each must keep its own entry.
    for (const int row : {79, 216, 404, 1038, 1042}) {
        EXPECT_EQ(textIn(row, English), QStringLiteral("Player")) << "row " << row;
    }
    EXPECT_EQ(textIn(79, Russian), QStringLiteral("Игрок"));
    EXPECT_EQ(textIn(1042, Russian), QStringLiteral("У игрока"));
}

} // namespace
} // namespace moravel::texts
