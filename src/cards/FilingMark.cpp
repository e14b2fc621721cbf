/*
 * Turns the first asterisk of a title into its search form and its print form.
 */
#include "cards/FilingMark.h"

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
    // "L'*amica" gives "L'" plus a blank plus "amica", that is "L' amica".
    return title.left(mark) + QLatin1Char(' ') + title.mid(mark + 1);
}

DerivedTitles DeriveTitles(const QString &title)
{
    const QString t = TrimBlanks(title);
    return {TrimBlanks(FilingTitle(t)), TrimBlanks(PrintTitle(t))};
}
