#include "cards/FilingMark.h"

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString FilingTitle(const QString &title)
{
    const qsizetype mark = title.indexOf(QLatin1Char('*'));
    return mark < 0 ? title : title.mid(mark + 1);
}

QString PrintTitle(const QString &title)
{
    const qsizetype mark = title.indexOf(QLatin1Char('*'));
    if (mark < 0)
        return title;
    return title.left(mark) + QLatin1Char(' ') + title.mid(mark + 1);
}

DerivedTitles DeriveTitles(const QString &title)
{
    const QString t = TrimBlanks(title);
    return {TrimBlanks(FilingTitle(t)), TrimBlanks(PrintTitle(t))};
}
