#pragma once

#include <stdexcept>
#include <vector>

#include "support/printers.h"

// Reads results as a person does: by the two headings above a value.

using Cells = std::vector<QStringList>;

/// One line for each group of columns: "group: title title ...".
inline QStringList Headings(const Cells& cells) {
    QStringList lines;
    for (qsizetype column = 0; column < cells[0].size(); ++column) {
        if (!cells[0][column].isEmpty())
            lines << cells[0][column] + ':';
        if (!cells[1][column].isEmpty())
            lines.last() += ' ' + cells[1][column];
    }
    return lines;
}

/// The texts of one row, counted from 0 below the headings, under the last group of that name.
inline QStringList Under(const Cells& cells, const QString& group, int row) {
    const qsizetype first = cells[0].lastIndexOf(group);
    if (first < 0)
        throw std::runtime_error("No such group: " + group.toStdString());
    qsizetype end = first + 1;
    while (end < cells[0].size() && cells[0][end].isEmpty())
        ++end;
    return cells.at(2 + row).mid(first, end - first);
}

/// The values in the column of that title in that group, from top to bottom.
inline QStringList Column(const Cells& cells, const QString& group, const QString& title) {
    const qsizetype column = Under(cells, group, -1).indexOf(title);
    if (column < 0)
        throw std::runtime_error("No such column: " + title.toStdString());
    QStringList values;
    for (int row = 0; row < std::ssize(cells) - 2; ++row)
        values << Under(cells, group, row)[column];
    return values;
}
