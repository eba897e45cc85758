// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace moravel::testing {

// One frame of an animated GIF as ImageMagick's identify reads it.
struct GifFrameInfo {
    int canvasWidth = 0;
    int canvasHeight = 0;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = 0; // hundredths of a second
    friend bool operator==(const GifFrameInfo &, const GifFrameInfo &) = default;
    friend void PrintTo(const GifFrameInfo &f, std::ostream *os)
    {
        *os << f.width << "x" << f.height << "+" << f.left << "+" << f.top << " of "
            << f.canvasWidth << "x" << f.canvasHeight << " for " << f.delay;
    }
};

// The frames of the file at `path`, read by an independent program; a file it
// cannot read fails the test and gives no frames.
inline std::vector<GifFrameInfo> identifyGif(const std::string &path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%W %H %w %h %X %Y %T\\n"),
                    QString::fromStdString(path)});
    if (!identify.waitForFinished(60000) || identify.exitStatus() != QProcess::NormalExit ||
        identify.exitCode() != 0) {
        ADD_FAILURE() << "identify could not read " << path << ": "
                      << identify.readAllStandardError().toStdString()
                      << " (scripts/deps.sh installs imagemagick)";
        return {};
    }
    std::vector<GifFrameInfo> frames;
    std::istringstream lines(identify.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        GifFrameInfo f;
        if (in >> f.canvasWidth >> f.canvasHeight >> f.width >> f.height >> f.left >> f.top >>
            f.delay) {
            frames.push_back(f);
        } else {
            ADD_FAILURE() << "identify wrote an unexpected line: " << line;
        }
    }
    return frames;
}

} // namespace moravel::testing
