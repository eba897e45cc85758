// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "history/historydialog.h"
#include "history/historyfolder.h"
#include "records/dialogshots.h"
#include "texts/texts.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace moravel::history {
namespace {

// Entries carry this fixed moment so the grid's first two columns can be compared as fixed text;
// the grid shows it as "09:05" and "03.02.2026", without the seconds.
const QDateTime When(QDate(2026, 2, 3), QTime(9, 5, 41));

// Collects the text of every column of one grid row, in column order, so a whole row can be
// checked with one QStringList; it expects an item in each cell.
QStringList gridRow(const QTableWidget &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.columnCount(); ++c) {
        cells.append(grid.item(row, c)->text());
    }
    return cells;
}

class HistoryViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Forgets any remembered choice, so each viewer in a test starts as if no file had been
        // picked before; the first test relies on this to see the last file chosen by default.
        TFHistory::setRememberedFile(0);
        ASSERT_TRUE(
            folder
                .append({{QString::fromUtf8("Вася"), 1, 100, 1.0, GameType::Local},
                         {QStringLiteral("Ann/Bob/Carl/Dora"), 20, -210, -1.59, GameType::Network}},
                        When)
                .ok);
        // A second file: the 841st entry would start it, a copy does the same faster.
        HistoryFolder other(dir.filePath(QStringLiteral("Other")));
        ASSERT_TRUE(
            other.append({{QStringLiteral("Mr.X"), 7, 430, 12.34, GameType::Account}}, When).ok);
        // The copy becomes file 2 of this folder, so the viewer lists two files: file 1 with the
        // two entries above and file 2 with the single Mr.X entry.
        ASSERT_TRUE(QFile::copy(other.filePath(1), folder.filePath(2)));
    }

    QTemporaryDir dir;
    HistoryFolder folder{dir.filePath(QStringLiteral("History"))};
};

TEST_F(HistoryViewerTest, GridShowsTheModelsRowsAndTheChoiceIsRemembered)
{
    {
        // The inner block ends this viewer before `again` is built, so the later check sees only
        // what TFHistory remembered, not a live viewer.
        TFHistory viewer(folder);
        ASSERT_EQ(viewer.fileList()->count(), 2);
        EXPECT_TRUE(viewer.fileList()->item(0)->text().startsWith(QLatin1String("File I0001 ")));
        EXPECT_EQ(viewer.currentFile(), 2); // nothing chosen before: the last file
        ASSERT_EQ(viewer.grid()->rowCount(), 1);
        EXPECT_EQ(gridRow(*viewer.grid(), 0),
                  (QStringList{"09:05", "03.02.2026", "Mr.X", "7", "430", "12,34", "Account"}));

        // Picking row 0 switches the viewer to file 1 and refills the grid with that file's two
        // rows; the choice is also what the next viewer opens on.
        viewer.fileList()->setCurrentRow(0);
        EXPECT_EQ(viewer.currentFile(), 1);
        const QList<HistoryRow> rows = folder.rows(1);
        ASSERT_EQ(viewer.grid()->rowCount(), rows.size());
        EXPECT_EQ(gridRow(*viewer.grid(), 0),
                  (QStringList{"09:05", "03.02.2026", QString::fromUtf8("Вася"), "1", "100", "1,00",
                               "Local"}));
        EXPECT_EQ(gridRow(*viewer.grid(), 1).mid(2),
                  (QStringList{"Ann/Bob/Carl/Dora", "20", "-210", "-1,59", "Net"}));
        // The seven column headers take their texts from display texts 402 to 408, one per column.
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(viewer.grid()->horizontalHeaderItem(c)->text(), texts::displayText(402 + c));
        }
    }
    // A fresh viewer opens on file 1, the file picked in the earlier viewer, and not on the last
    // file.
    TFHistory again(folder);
    EXPECT_EQ(again.currentFile(), 1);
    EXPECT_EQ(again.fileList()->currentRow(), 0);
}

TEST_F(HistoryViewerTest, NoFiles)
{
    HistoryFolder empty(dir.filePath(QStringLiteral("Nothing")));
    TFHistory viewer(empty);
    // With no files the list holds one disabled placeholder line, no file is current (0) and the
    // grid stays empty.
    ASSERT_EQ(viewer.fileList()->count(), 1);
    EXPECT_EQ(viewer.fileList()->item(0)->text(), QStringLiteral("No History Files"));
    EXPECT_FALSE(viewer.fileList()->isEnabled());
    EXPECT_EQ(viewer.currentFile(), 0);
    EXPECT_EQ(viewer.grid()->rowCount(), 0);
}

#ifdef MORAVEL_DIALOG_SHOTS_TOOL
// Not a test: the dialogshots tool draws the viewer in three scripts into the
// folder MORAVEL_DIALOG_SHOTS names, for looking at the layout by eye.
TEST_F(HistoryViewerTest, Shots)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("MORAVEL_DIALOG_SHOTS"))
        << "set MORAVEL_DIALOG_SHOTS to the folder for the pictures";
    for (const int lang : {texts::English, texts::Russian, texts::Chinese}) {
        texts::setLanguage(lang);
        TFHistory viewer(folder);
        viewer.fileList()->setCurrentRow(0);
        EXPECT_TRUE(testdialogs::saveShot(viewer, QStringLiteral("history_%1").arg(lang)));
    }
    // Goes back to English so the tests after this one see English texts.
    texts::setLanguage(texts::English);
}
#endif

} // namespace
} // namespace moravel::history
