// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include "resources/fonts.h"

#include <QFont>
#include <vector>

namespace moravel::resources {

namespace {

struct StandIn {
    const char *name;
    QStringList families;
};

// The last resorts of every list: DejaVu has Cyrillic, WenQuanYi the CJK
// ideographs, kana and hangul that none of the look-alike families carry.
const QStringList &scriptFallbacks()
{
    static const QStringList families{QStringLiteral("DejaVu Sans"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    return families;
}

QStringList with(std::initializer_list<const char *> families)
{
    QStringList list;
    for (const char *f : families) {
        list << QString::fromLatin1(f);
    }
    return list + scriptFallbacks();
}

// The defaults of the settings, the families offered on the machines where
// old settings files were written, and the metric-compatible free families.
const std::vector<StandIn> &standIns()
{
    static const std::vector<StandIn> table{
        {"Comic Sans MS", with({"Comic Neue"})},
        {"Comic Sans", with({"Comic Neue"})},
        {"FixedSys", with({"Terminus", "DejaVu Sans Mono"})},
        {"Terminal", with({"Terminus", "DejaVu Sans Mono"})},
        {"System", with({"DejaVu Sans"})},
        {"Courier New", with({"Liberation Mono", "DejaVu Sans Mono"})},
        {"Courier", with({"Liberation Mono", "DejaVu Sans Mono"})},
        {"Lucida Console", with({"DejaVu Sans Mono", "Liberation Mono"})},
        {"Consolas", with({"DejaVu Sans Mono", "Liberation Mono"})},
        {"Times New Roman", with({"Liberation Serif", "DejaVu Serif"})},
        {"Times", with({"Liberation Serif", "DejaVu Serif"})},
        {"MS Serif", with({"Liberation Serif", "DejaVu Serif"})},
        {"Georgia", with({"DejaVu Serif", "Liberation Serif"})},
        {"Arial", with({"Liberation Sans", "DejaVu Sans"})},
        {"Helvetica", with({"Liberation Sans", "DejaVu Sans"})},
        {"MS Sans Serif", with({"Liberation Sans", "DejaVu Sans"})},
        {"Microsoft Sans Serif", with({"Liberation Sans", "DejaVu Sans"})},
        {"Tahoma", with({"DejaVu Sans", "Liberation Sans"})},
        {"Verdana", with({"DejaVu Sans", "Liberation Sans"})},
        {"Segoe UI", with({"DejaVu Sans", "Liberation Sans"})},
        {"Trebuchet MS", with({"DejaVu Sans", "Liberation Sans"})},
    };
    return table;
}

} // namespace

QStringList fontStandIns(const QString &family)
{
    for (const StandIn &s : standIns()) {
        if (family.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            return s.families;
        }
    }
    return {};
}

void installFontSubstitutions()
{
    for (const StandIn &s : standIns()) {
        const QString name = QString::fromLatin1(s.name);
        // Replace rather than add to what an earlier call installed.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, s.families);
    }
}

} // namespace moravel::resources
