#pragma once

// Files the tests write, compare and leave as they found them.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

// The file's bytes hashed, so that "left untouched" compares cheaply; empty when unreadable.
inline QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A file holding bytes (made or replaced), its folder made too.
inline void writeFile(const QString &path, const QByteArray &bytes = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The current folder is process state: every test leaves it as it found it.
struct KeepCurrentFolder {
    QString saved = QDir::currentPath();
    ~KeepCurrentFolder() { QDir::setCurrent(saved); }
};

// The file cut to its first size bytes: a copy damaged on disk.
inline void truncateFile(const QString &path, qint64 size)
{
    QVERIFY2(QFile::resize(path, size), qPrintable(path));
}
