#include "store/SqlLiteral.h"

#include <QStringList>

#include <algorithm>

QString SqlText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

void ForIdConditions(const QString &column, QVector<qint32> ids, const std::function<void(const QString &)> &read)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    constexpr qsizetype chunk = 500;
    for (qsizetype from = 0; from < ids.size(); from += chunk) {
        const qsizetype to = std::min(from + chunk, ids.size());
        const qint64 span = qint64(ids.at(to - 1)) - ids.at(from) + 1;
        const qsizetype count = to - from;
        if (span <= count + count / 4) {
            read(QStringLiteral("%1 BETWEEN %2 AND %3").arg(column).arg(ids.at(from)).arg(ids.at(to - 1)));
            continue;
        }
        QStringList list;
        for (qsizetype i = from; i < to; ++i)
            list << QString::number(ids.at(i));
        read(QStringLiteral("%1 IN (%2)").arg(column, list.join(QLatin1Char(','))));
    }
}
