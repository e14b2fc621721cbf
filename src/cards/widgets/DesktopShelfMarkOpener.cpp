/*
 * Opens a shelf mark by handing it to the desktop as a local file URL, returning whether openUrl
 * succeeded.
 */
#include "cards/widgets/DesktopShelfMarkOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopShelfMarkOpener::openShelfMark(const QString &shelfMark)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(shelfMark));
}
