// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace moravel::resources;

namespace {

// The application goes before the process ends, taking its font caches along.
class FontEnvironment : public ::testing::Environment {
public:
    // The platform plugin must be chosen before QGuiApplication is built. Defaulting to offscreen
    // lets the tests run without a display, and a QT_QPA_PLATFORM already set is left alone.
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // These are static because the application keeps referring to argc and argv after SetUp
        // returns.
        static int argc = 1;
        static char name[] = "test_fonts";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
        // Substitutions are installed once, after the application exists, so every test runs with
        // them.
        installFontSubstitutions();
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

// Registering during static initialisation makes gtest run SetUp before any test. gtest takes
// ownership of the environment.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

bool installed(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The glyphs a font draws a text with, by the family that supplied each; a
// zero glyph is a character no family could show.
struct Shaped {
    QStringList families;
    int missing = 0;
    int glyphs = 0;
};

// Lays the text out in one line so the whole string is shaped. Each glyph run adds its font's
// family name, so a family can appear more than once when runs alternate.
Shaped shape(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Shaped s;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        s.families << run.rawFont().familyName();
        for (quint32 g : run.glyphIndexes()) {
            ++s.glyphs;
            // Glyph index 0 is the font's not-found glyph, and it is counted as a character with
            // no font to show it.
            s.missing += g == 0 ? 1 : 0;
        }
    }
    return s;
}

// Draws black text centred on a white 400 by 60 image and counts pixels darker than mid grey. This
// shows the glyphs actually left ink, not only that indexes were found.
int inkedPixels(const QFont &font, const QString &text)
{
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    p.end();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    return inked;
}

TEST(FontSubstitutions, SettingsNamesResolveToTheFreeLookAlikes)
{
    struct Case {
        const char *name;
        const char *expected;
    };
    // The lower-case entry checks that a name resolves whatever its case.
    const Case cases[] = {
        {"Comic Sans MS", "Comic Neue"},    {"comic sans ms", "Comic Neue"},
        {"Courier New", "Liberation Mono"}, {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},       {"Tahoma", "DejaVu Sans"},
        {"FixedSys", "Terminus"},
    };
    for (const Case &c : cases) {
        const QString expected = QString::fromLatin1(c.expected);
        // An ASSERT here ends the whole test at the first family that is not installed.
        ASSERT_TRUE(installed(expected)) << c.expected << " is missing: run scripts/deps.sh";
        QFont font(QString::fromLatin1(c.name));
        font.setPixelSize(16);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), expected.toStdString()) << c.name;
    }
}

TEST(FontSubstitutions, EveryListEndsWithTheScriptFallbacks)
{
    for (const char *name : {"Comic Sans MS", "FixedSys", "Courier New", "Verdana"}) {
        const QStringList list = fontStandIns(QString::fromLatin1(name));
        ASSERT_GE(list.size(), 2) << name;
        EXPECT_EQ(list.last(), QStringLiteral("WenQuanYi Micro Hei")) << name;
        EXPECT_TRUE(list.contains(QStringLiteral("DejaVu Sans"))) << name;
    }
    EXPECT_TRUE(fontStandIns(QStringLiteral("DejaVu Sans")).isEmpty());
}

TEST(FontSubstitutions, CyrillicAndCjkTextsShowInEveryClassFont)
{
    ASSERT_TRUE(installed(QStringLiteral("WenQuanYi Micro Hei")))
        << "the CJK font is missing: run scripts/deps.sh";
    const QString texts[] = {
        QStringLiteral("Музыка"),          // Russian
        QStringLiteral("音乐"),            // Chinese
        QStringLiteral("音楽 オプション"), // Japanese
        QStringLiteral("음악"),            // Korean
        QStringLiteral("Hudba, Musik, Música"),
    };
    for (const char *name : {"Comic Sans MS", "FixedSys", "Courier New", "Times New Roman"}) {
        QFont font(QString::fromLatin1(name));
        font.setPixelSize(20);
        for (const QString &text : texts) {
            const Shaped s = shape(font, text);
            EXPECT_GT(s.glyphs, 0) << name << ' ' << text.toStdString();
            EXPECT_EQ(s.missing, 0) << name << ' ' << text.toStdString() << " in "
                                    << s.families.join(u',').toStdString();
            // The threshold is five inked pixels per UTF-16 code unit. For "音乐" (2 units) that
            // means more than 10 pixels, and for "Музыка" (6 units) more than 30.
            EXPECT_GT(inkedPixels(font, text), 10 * text.size() / 2)
                << name << ' ' << text.toStdString();
        }
    }
}

} // namespace
