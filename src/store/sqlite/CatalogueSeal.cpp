#include "store/sqlite/CatalogueSeal.h"

#include <sys/stat.h>
#include <time.h>
#include <unicode/ucol.h>
#include <unistd.h>
#include <QFile>

namespace {

// Raised whenever the program starts deriving something new from the cards
// at open (a key, an index): a file sealed by an older program is then
// checked once, and brought up to date.
constexpr int kDerivedDataVersion = 2;

QByteArray collatorVersion()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("it", &status);
    if (U_FAILURE(status) || !collator)
        return {};
    UVersionInfo version;
    ucol_getVersion(collator, version);
    ucol_close(collator);
    return QByteArray::number(version[0]) + '.' + QByteArray::number(version[1]) + '.' + QByteArray::number(version[2])
           + '.' + QByteArray::number(version[3]);
}

}  // namespace

QByteArray CatalogueSeal(const QString &path)
{
    for (const char *beside : {"-wal", "-journal"})
        if (QFile::exists(path + QLatin1String(beside)))
            return {};
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    const QByteArray collator = collatorVersion();
    if (collator.isEmpty())
        return {};
    return "lorvane-seal " + QByteArray::number(kDerivedDataVersion) + ' ' + QByteArray::number(qint64(st.st_dev)) + ' '
           + QByteArray::number(qint64(st.st_ino)) + ' ' + QByteArray::number(qint64(st.st_size)) + ' '
           + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' '
           + collator + '\n';
}

bool SealHolds(int lockFd, const QString &path)
{
    const QByteArray seal = CatalogueSeal(path);
    if (seal.isEmpty() || lockFd < 0)
        return false;
    QByteArray held(seal.size() + 1, '\0');
    const ssize_t n = ::pread(lockFd, held.data(), size_t(held.size()), 0);
    return n == seal.size() && held.left(n) == seal;
}

namespace {

// File times come from the system's coarse clock: another program writing
// within the same tick as the program's last write would leave the time as it
// was. Once that tick is over, any later write gives the file a later time.
void letTheLastTickPass(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    for (int waited = 0; waited < 100; ++waited) {
        timespec now;
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > st.st_mtim.tv_sec || (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec > st.st_mtim.tv_nsec))
            return;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

void WriteSeal(int lockFd, const QString &path)
{
    if (lockFd < 0)
        return;
    letTheLastTickPass(path);
    const QByteArray seal = CatalogueSeal(path);
    if (seal.isEmpty() || ::pwrite(lockFd, seal.constData(), size_t(seal.size()), 0) != seal.size()
        || ::ftruncate(lockFd, seal.size()) != 0)
        BreakSeal(lockFd);
}

void BreakSeal(int lockFd)
{
    // A lock file that cannot be emptied keeps a seal naming the file as it
    // is now; the program's first write gives the file a new time, and the
    // seal no longer holds.
    if (lockFd >= 0)
        (void)!::ftruncate(lockFd, 0);
}
