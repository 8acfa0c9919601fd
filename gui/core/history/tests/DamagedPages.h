// A history file damaged the way a failing disk damages one: a few of its pages overwritten with
// noise, the rest as it was. The pages are the roots of the three tables and their (position, time)
// indexes, which every reader's query goes through, so a reader that ignores a refused read shows a
// quiet history; the first page, which says what the file is, stays whole.
//
// Threads: the test's thread.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <vector>

#include "history/HistoryDatabase.h"

namespace norr::gui::test {

// Copies the history at `from` (written and closed, its journal folded in) to `to` and damages the
// copy; false when it could not.
inline bool copyWithDamagedPages(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        ADD_FAILURE() << "cannot copy " << from.toStdString();
        return false;
    }
    qint64 pageSize = 0;
    std::vector<qint64> pages;
    {
        HistoryConnection connection(QStringLiteral("damage"));
        connection.db().setDatabaseName(to);
        if (!connection.db().open()) return false;
        QSqlQuery query(connection.db());
        if (!query.exec(QStringLiteral("PRAGMA page_size")) || !query.next()) return false;
        pageSize = query.value(0).toLongLong();
        if (!query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE rootpage > 1"
                                      " AND tbl_name IN ('log_lines', 'figures', 'outcomes') ORDER BY name"))) return false;
        while (query.next()) pages.push_back(query.value(0).toLongLong());
    }
    EXPECT_EQ(pages.size(), 6u);
    QFile file(to);
    if (!file.open(QIODevice::ReadWrite)) return false;
    QByteArray noise(static_cast<qsizetype>(pageSize), '\0');
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 53 + 7);
    for (const qint64 page : pages) {
        if (!file.seek((page - 1) * pageSize) || file.write(noise) != noise.size()) return false;
    }
    return true;
}

}  // namespace norr::gui::test
