// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <cstdlib>

namespace moravel::test {

// Pixels of the button that its caption changes by more than `threshold` grey levels:
// few when the caption is small or hardly differs from the face under it.
inline int captionPixels(QAbstractButton *button, int threshold)
{
    const QString text = button->text();
    const QImage with = button->grab().toImage();
    button->setText(QString());
    const QImage without = button->grab().toImage();
    button->setText(text);
    int n = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            n += std::abs(qGray(with.pixel(x, y)) - qGray(without.pixel(x, y))) > threshold ? 1 : 0;
        }
    }
    return n;
}

} // namespace moravel::test
