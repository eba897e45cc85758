// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Outcome of one generator run: ok is true only when the process exited normally with code 0, and
// pool and rows are filled only then.
struct GeneratorRun {
    bool ok = false;
    QString errors;
    QString pool; // the generated pool of code units, without its terminator
    QString rows; // the generated header of row names, when names were given
};

// Runs the table generator on the given bytes as the build does, with a names
// file when `names` is given.
GeneratorRun generate(const QByteArray &tsv, const std::optional<QByteArray> &names = {})
{
    GeneratorRun run;
    // Every file lives in a temporary folder that is removed when dir goes out of scope, so runs
    // share no files.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        run.errors = QStringLiteral("no temporary folder");
        return run;
    }
    QFile input(dir.filePath(QStringLiteral("table.tsv")));
    // A short write counts as failure, so the generator never runs on partial input.
    if (!input.open(QIODevice::WriteOnly) || input.write(tsv) != tsv.size()) {
        run.errors = QStringLiteral("cannot write input");
        return run;
    }
    input.close();
    const QString output = dir.filePath(QStringLiteral("table.cpp"));
    const QString header = dir.filePath(QStringLiteral("rows.h"));
    // Two arguments by default; the names file and the header path are appended only when names
    // are given, making four.
    QStringList arguments{input.fileName(), output};
    if (names) {
        QFile namesFile(dir.filePath(QStringLiteral("rownames.tsv")));
        if (!namesFile.open(QIODevice::WriteOnly) || namesFile.write(*names) != names->size()) {
            run.errors = QStringLiteral("cannot write names");
            return run;
        }
        arguments << namesFile.fileName() << header;
    }
    QProcess process;
    // The generator's path comes from the MORAVEL_GENTEXTTABLE macro.
    process.start(QStringLiteral(MORAVEL_GENTEXTTABLE), arguments);
    // After 30 seconds the process is killed and waited on briefly so that it does not outlive the
    // test.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        run.errors = QStringLiteral("generator did not finish");
        return run;
    }
    // stderr is kept even on success, so the tests can check each message's wording and the file
    // name in it.
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    QFile source(output);
    if (run.ok && source.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(source.readAll());
        // The pool is parsed back from the generated source: everything between "TextPool[] = {"
        // and the next '}' is split on whitespace and commas.
        const auto start = text.indexOf(QStringLiteral("TextPool[] = {"));
        const auto end = text.indexOf(u'}', start);
        // 14 is the length of "TextPool[] = {", so the slice starts just after the brace and stops
        // before the closing one.
        const QString numbers = text.mid(start + 14, end - start - 14);
        for (const auto &n :
             numbers.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
            // Each number becomes one UTF-16 code unit, so a character outside the BMP arrives as
            // two numbers and is rebuilt as a surrogate pair.
            run.pool += QChar(static_cast<char16_t>(n.toUInt()));
        }
        // The last number is the pool's terminator and is removed.
        run.pool.chop(1);
    }
    QFile rows(header);
    // The header is read only when names were passed and the run succeeded.
    if (run.ok && names && rows.open(QIODevice::ReadOnly)) {
        run.rows = QString::fromUtf8(rows.readAll());
    }
    return run;
}

TEST(TextTableGenerator, AcceptsLooseButLosslessInput)
{
    // Byte order mark, CR LF, short rows, rows out of order, a blank line, no final LF.
    const GeneratorRun run = generate("\xEF\xBB\xBF"
                                      "1\tB\t\xD0\x96\\t\\\\\r\n"
                                      "\n"
                                      "0\tA\r\n"
                                      "1064\t\t\xF0\x9F\x98\x80");
    ASSERT_TRUE(run.ok) << run.errors.toStdString();
    // Row 0's text comes before row 1's although the file lists row 1 first; escapes are undone
    // and empty cells add nothing to the pool.
    EXPECT_EQ(run.pool, QStringLiteral("ABЖ\t\\\U0001F600"));
}

TEST(TextTableGenerator, RefusesInputThatWouldLoseText)
{
    // Each pair gives bytes the generator must refuse and words its message must contain; row 1065
    // counts as beyond the table, while 1064 is accepted in the test above.
    const std::pair<QByteArray, const char *> cases[] = {
        {"0\ta\n0\tb\n", "appears twice"},
        {"0\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\n", "more than 10 cells"},
        {"1065\tx\n", "beyond the table"},
        {"-1\tx\n", "not a number"},
        {"x\ty\n", "not a number"},
        {"0\tbad \\x escape\n", "unknown escape"},
        {"0\tends in \\\n", "lone backslash"},
        {"0\t\xC3\x28\n", "invalid UTF-8"},
        {"0\t\xC0\xAF\n", "invalid UTF-8"},
        {"0\t\xED\xA0\x80\n", "invalid UTF-8"},
        {"0\t\xE4\xB8", "truncated UTF-8"},
    };
    for (const auto &[tsv, reason] : cases) {
        const GeneratorRun run = generate(tsv);
        EXPECT_FALSE(run.ok) << tsv.toStdString();
        EXPECT_TRUE(run.errors.contains(QLatin1String(reason)))
            << tsv.toStdString() << " -> " << run.errors.toStdString();
        // Every message must also name the input file followed by a colon.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("table.tsv:"))) << run.errors.toStdString();
    }
}

TEST(TextTableGenerator, NamesRowsForCode)
{
    // Row 0 has text in its first column, row 2 only in its second, and row 5 is present but
    // blank.
    const QByteArray table = "0\tNew Player\n2\t\tOptionen\n5\t\n";
    // The names file may contain comment lines and CR LF endings.
    const GeneratorRun run = generate(table, QByteArray("# comment\n0\tNewPlayer\r\n2\tOptions\n"));
    ASSERT_TRUE(run.ok) << run.errors.toStdString();
    EXPECT_TRUE(run.rows.contains(QStringLiteral("inline constexpr int NewPlayer = 0;")));
    EXPECT_TRUE(run.rows.contains(QStringLiteral("inline constexpr int Options = 2;")));

    // A name code could not use, or one that would show nothing, stops the build.
    const std::pair<QByteArray, const char *> refused[] = {
        {"0\tNewPlayer\n2\tNewPlayer\n", "appears twice"},
        {"0\tNewPlayer\n0\tAgain\n", "named twice"},
        {"5\tEmptyRow\n", "empty in every language"},
        {"3\tNotThere\n", "empty in every language"},
        {"0\tnewPlayer\n", "is not a name"},
        {"0\tNew Player\n", "is not a name"},
        {"0\n", "row<TAB>Name"},
        {"1065\tBeyond\n", "beyond the table"},
    };
    // Each refused names file is run against the same table; "empty in every language" is expected
    // both for row 5, which is blank, and for row 3, which is absent.
    for (const auto &[names, reason] : refused) {
        const GeneratorRun bad = generate(table, names);
        EXPECT_FALSE(bad.ok) << names.toStdString();
        EXPECT_TRUE(bad.errors.contains(QLatin1String(reason)))
            << names.toStdString() << " -> " << bad.errors.toStdString();
    }
}

} // namespace
