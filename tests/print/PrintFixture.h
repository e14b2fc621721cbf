#pragma once

#include "ScriptedPrompt.h"
#include "TempCatalogue.h"
#include "catalogue/SearchResult.h"
#include "interaction/VarGlobal.h"
#include "print/DRptCatalogo.h"
#include "print/ReportViewer.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include "store/sqlite/SqliteEngine.h"

#include <sqlite3.h>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// The texts of a PDF file through pdftotext, in the order the page draws them.
// Pages from..to (1-based); 0 for all.
inline QString PdfText(const QString &path, int firstPage = 0, int lastPage = 0)
{
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a PDF page with its box in points from the page's top-left corner.
struct PdfWord {
    int page;
    double left, top, right, bottom;
    QString text;
};

inline QVector<PdfWord> PdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QVector<PdfWord> words;
    int page = 0;
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

// Whether each of parts occurs in text after the one before it.
inline bool InOrder(const QString &text, const QStringList &parts, QString *missing = nullptr)
{
    qsizetype at = 0;
    for (const QString &part : parts) {
        const qsizetype found = text.indexOf(part, at);
        if (found < 0) {
            if (missing)
                *missing = part;
            return false;
        }
        at = found + part.size();
    }
    return true;
}

// Ends the test program with a message when the work of its scope outlasts the
// time given: a layout that never ends fails the test instead of hanging it.
class Watchdog {
public:
    Watchdog(int seconds, const char *what)
        : m_thread([this, seconds, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
                  qFatal("%s: not finished after %d s", what, seconds);
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;  // last: starts once the members it uses exist
};

// A viewer that writes the report as PDF where the preview would show it, and
// notes what the catalogue held meanwhile.
struct PdfViewer : ReportViewer {
    explicit PdfViewer(CatalogueConnection &db, const QString &path) : db(db), pdfPath(path) {}

    QPageLayout pageLayout() const override { return layout; }

    void preview(DRptCatalogo &report) override
    {
        ++shown;
        auto rs = OpenRecordset(db, QStringLiteral("SELECT riga0, riga1, riga2, riga5 FROM tmp ORDER BY rowid"));
        tmpRows.clear();
        for (; !rs->isEOF(); rs->MoveNext())
            tmpRows.push_back({rs->text(0), rs->text(1), rs->text(2), rs->text(3)});
        title = report.caption(QStringLiteral("Section4"), QStringLiteral("lblTitolo"));
        info = report.caption(QStringLiteral("Section4"), QStringLiteral("lblQueryInfo"));
        if (during)
            during(report);
        report.exportPdf(pdfPath, layout.pageSize(), layout.orientation());
        pages = report.pageCount();
        // LORVANE_KEEP_PDF=folder keeps a copy of every printout, to look at.
        const QString keep = qEnvironmentVariable("LORVANE_KEEP_PDF");
        if (!keep.isEmpty())
            QFile::copy(pdfPath, QStringLiteral("%1/%2-%3.pdf").arg(keep, QTest::currentTestFunction()).arg(++kept));
    }

    CatalogueConnection &db;
    QString pdfPath;
    QPageLayout layout = ReportViewer::pageLayout();
    int shown = 0;
    int kept = 0;
    int pages = 0;
    QVector<QStringList> tmpRows;  // riga0, riga1, riga2, riga5 while the preview was shown
    QString title;
    QString info;
    std::function<void(DRptCatalogo &)> during;
};

// Counts the commits of a connection.
struct CommitCounter {
    explicit CommitCounter(CatalogueConnection &db) : db(db)
    {
        sqlite3_commit_hook(SqliteHandle(db), &CommitCounter::hook, this);
    }
    ~CommitCounter() { sqlite3_commit_hook(SqliteHandle(db), nullptr, nullptr); }
    static int hook(void *self)
    {
        ++static_cast<CommitCounter *>(self)->commits;
        return 0;
    }
    CatalogueConnection &db;
    int commits = 0;
};

// A catalogue, a scripted user and the state a search for books leaves.
struct PrintoutFixture {
    TempCatalogue cat;
    ScriptedPrompt prompt;
    VarGlobal g{cat.db, prompt};
    SearchResult found;
    QTemporaryDir out;

    PrintoutFixture()
    {
        g.search.SearchCardName = QStringLiteral("Libri");
        g.search.PrintCardName = QStringLiteral("Libri");
        found.ResultTable = QStringLiteral("Libri");
        found.QueryDescription = QStringLiteral("Titolo contiene storia");
    }
    qint64 tmpRows() { return cat.scalar(QStringLiteral("SELECT count(*) FROM tmp")); }
};
