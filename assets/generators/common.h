// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

namespace assetgen {

// Writes the picture as PNG, or JPEG when the name ends in ".jpg".
void save(const QImage &image, const QString &path);
QImage canvas(int width, int height, QColor fill = Qt::transparent);
void ensureDir(const QString &path);

QColor mix(QColor a, QColor b, double t);
QColor shade(QColor c, double factor); // < 1 darker, > 1 lighter

// A deterministic generator so a recipe always draws the same picture.
class Rng {
public:
    explicit Rng(quint64 seed) : m_state(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    quint32 next();
    double unit() { return next() / 4294967296.0; }
    int below(int n) { return static_cast<int>(unit() * n); }

private:
    quint64 m_state;
};

void setupPainter(QPainter &p);
QFont uiFont(int pixelSize, bool bold = true);

QImage drawBack(QSize size, int design, int index, bool alt);
QImage drawBackground(QSize size, int pattern, int tint);
extern const char *const TintCode[7];

// Subcommands.
int runInkBox(const QStringList &args);
int runTrim(const QStringList &args);
int runFaces(const QStringList &args);
int runBacks(const QStringList &args);
int runBackgrounds(const QStringList &args);
int runDecor(const QStringList &args);
int runFlags(const QStringList &args);
int runMidi(const QStringList &args);
int runPack(const QStringList &args);
int runSheets(const QStringList &args);

// Names shared by the face, back and sheet steps.
extern const char *const SuitPrefix[4]; // hearts, diamonds, clubs, spades
extern const char *const SymbolName[4];
extern const char *const RankPart[9]; // six .. ace
extern const char *const RawSuit[4];
extern const char *const RawRank[9];
extern const char *const BackName[10];
extern const char *const BackSetCode[13];

} // namespace assetgen
