// Save cycles of books with chapters in a child process killed with SIGKILL at
// random moments. After each kill a fresh start must find the catalogue sound,
// every book and chapter whose commit the child reported, linked to its book,
// and no chapter of an unsaved book attached to any book.
//
// LORVANE_CRASH_KILLS sets the number of kills (a few in the test run; run by
// hand with hundreds), LORVANE_CRASH_SEED the first random seed.
#include "cards/BookEditorModel.h"
#include "cards/SubRecordDialogModel.h"
#include "interaction/UserPrompt.h"
#include "interaction/VarGlobal.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

// What the child tells the parent, one line each, flushed at once:
// "state <title>\t<headings>" before a step that may commit that state of the
// book, "done <title>\t<headings>" once its save has committed; headings sorted,
// joined by "|".
void say(const char *what, const QString &title, QStringList headings)
{
    headings.sort();
    const QByteArray line = QByteArray(what) + ' ' + title.toUtf8() + '\t' + headings.join('|').toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

struct AnswerYes : UserPrompt {
    void notice(const QString &text, const QString &, Icon) override
    {
        const QByteArray line = "notice " + QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }
    bool question(const QString &, const QString &, Icon) override { return true; }
};

// Types the next heading into each dialog and stores it.
struct StoreHeading : SubRecordDialogHost {
    QString next;
    void runDialog(SubRecordDialogModel &dialog) override
    {
        dialog.setFieldText(QStringLiteral("Intestazione"), next);
        dialog.setFieldText(QStringLiteral("Abstract"), QString(300, QLatin1Char('a')));
        dialog.Memorizza();
    }
};

QStringList listed(const SubRecordListModel &list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out << list.text(row);
    return out;
}

int runChild(const QString &path, quint32 seed, const QString &prefix)
{
    CatalogueConnection db;
    db.open(path);
    AnswerYes prompt;
    VarGlobal vars(db, prompt);
    vars.CurrentClassificationId = QStringLiteral("1");
    vars.CurrentClassificationName = QStringLiteral("Crash");
    BookEditorModel editor(vars);
    StoreHeading dialogs;
    SubRecordListModel &list = editor.listcapitoli();
    list.setDialogHost(&dialogs);
    if (!editor.Open())
        return 2;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QRandomGenerator random(seed);
    int serial = 0;
    auto heading = [&] { return dialogs.next = prefix + QStringLiteral("-c%1").arg(++serial); };
    for (;;) {
        const int op = editor.RecordCount() == 0 ? 0 : int(random.bounded(3));
        if (op == 0 || op == 1) {
            // A new book with chapters on pending links; op 1 also edits a
            // chapter first, which stores the book before its save.
            const QString title = prefix + QStringLiteral("-b%1").arg(++serial);
            editor.New();
            editor.setFieldText(QStringLiteral("Titolo"), title);
            const int chapters = 1 + int(random.bounded(3));
            for (int i = 0; i < chapters; ++i) {
                heading();
                list.Inserisci();
            }
            if (op == 1) {
                say("state", title, listed(list));  // the edit stores the book with its chapters
                QStringList edited = listed(list);
                edited[0] = heading();
                say("state", title, edited);
                list.Modifica(0);
                // The next chapter is linked to the stored book at once.
                say("state", title, listed(list) << heading());
                list.Inserisci();
            }
            const QStringList saved = listed(list);
            say("state", title, saved);
            editor.Next();
            say("done", title, saved);
        } else {
            // A stored book: a chapter inserted, maybe one deleted, then the save.
            editor.First();
            for (int moves = int(random.bounded(quint32(qMin(editor.RecordCount(), 8)))); moves > 0; --moves)
                editor.Next();
            const QString title = editor.fieldText(QStringLiteral("Titolo"));
            heading();
            list.Inserisci();
            if (list.rowCount() > 1 && random.bounded(2) == 0) {
                say("state", title, listed(list));  // the deletion commits the insertion
                list.setSelectedRow(int(random.bounded(quint32(list.rowCount()))));
                list.Elimina();
            }
            const QStringList saved = listed(list);
            say("state", title, saved);
            editor.Next();
            say("done", title, saved);
        }
    }
}

}  // namespace

class TestChapterCrash : public QObject {
    Q_OBJECT
private slots:
    void killedAtRandomMoments();
};

namespace {

struct BookLog {
    std::optional<QString> done;
    QStringList statesSinceDone;
};

QString headingsInCatalogue(CatalogueConnection &db, qint64 book)
{
    QStringList headings;
    FillListFromQuery(db,
                      QStringLiteral("SELECT Capitoli.Intestazione FROM Capitoli,Libri_Capitoli WHERE "
                                     "Libri_Capitoli.IdLibro=%1 AND Libri_Capitoli.IdCapitoli=Capitoli.IdCapitoli")
                          .arg(book),
                      QStringLiteral("Intestazione"), headings);
    headings.sort();
    return headings.join(QLatin1Char('|'));
}

}  // namespace

void TestChapterCrash::killedAtRandomMoments()
{
    const int kills
        = qEnvironmentVariableIsSet("LORVANE_CRASH_KILLS") ? qEnvironmentVariableIntValue("LORVANE_CRASH_KILLS") : 4;
    const quint32 seed = qEnvironmentVariableIsSet("LORVANE_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("LORVANE_CRASH_SEED"))
                             : 20261213u;
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lorvane.mdb"));
    {
        CatalogueConnection db;
        db.open(path);
        db.execute(QStringLiteral(
            "INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) VALUES (1, 'Crash', 0)"));
    }
    QHash<QString, BookLog> books;
    int reportedSaves = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), path, QString::number(random.generate()), QStringLiteral("k%1").arg(kill)});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(10000), "the child did not start");
        QThread::msleep(random.bounded(5u, 400u));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        QCOMPARE(lines.value(0), QByteArray("ready"));
        for (const QByteArray &raw : lines.mid(1)) {
            const QString line = QString::fromUtf8(raw);
            QVERIFY2(!line.startsWith(QStringLiteral("notice")), qPrintable(line));
            const int space = int(line.indexOf(QLatin1Char(' ')));
            const int tab = int(line.indexOf(QLatin1Char('\t')));
            if (space < 0 || tab < 0)
                continue;  // the line the kill cut short
            const QString kind = line.left(space);
            const QString title = line.mid(space + 1, tab - space - 1);
            const QString headings = line.mid(tab + 1);
            BookLog &log = books[title];
            if (kind == QLatin1String("done")) {
                log.done = headings;
                log.statesSinceDone.clear();
                ++reportedSaves;
            } else {
                log.statesSinceDone << headings;
            }
        }

        // A fresh start: the editor's opening clears what a run left pending.
        CatalogueConnection db;
        db.open(path);
        QCOMPARE(db.queryValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        {
            AnswerYes prompt;
            VarGlobal vars(db, prompt);
            vars.CurrentClassificationId = QStringLiteral("1");
            BookEditorModel editor(vars);
            QVERIFY(editor.Open());
        }
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro=-1")).toInt(), 0);
        QCOMPARE(db.queryValue(QStringLiteral("SELECT count(*) FROM Libri_Capitoli WHERE IdLibro NOT IN "
                                              "(SELECT IdLibro FROM Libri) OR IdCapitoli NOT IN "
                                              "(SELECT IdCapitoli FROM Capitoli)"))
                     .toInt(),
                 0);
        auto rs = OpenRecordset(db, QStringLiteral("SELECT IdLibro, Titolo FROM Libri"));
        QHash<QString, int> copies;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const QString title = rs->text(1);
            ++copies[title];
            QVERIFY2(books.contains(title), qPrintable(QStringLiteral("a book nobody saved: ") + title));
            const BookLog &log = books[title];
            const QString held = headingsInCatalogue(db, rs->field(0).toLongLong());
            QVERIFY2((log.done && *log.done == held) || log.statesSinceDone.contains(held),
                     qPrintable(QStringLiteral("%1 holds [%2], reported [%3], possible [%4]")
                                    .arg(title, held, log.done.value_or(QStringLiteral("-")),
                                         log.statesSinceDone.join(QStringLiteral("] [")))));
        }
        for (auto it = books.cbegin(); it != books.cend(); ++it) {
            QVERIFY2(copies.value(it.key()) <= 1, qPrintable(it.key()));
            if (it.value().done)
                QVERIFY2(copies.value(it.key()) == 1, qPrintable(QStringLiteral("saved, then lost: ") + it.key()));
        }
    }
    qInfo("%d kills, %d saves reported, %d books", kills, reportedSaves, int(books.size()));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--child")
        return runChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toUInt(), QString::fromLocal8Bit(argv[4]));
    TestChapterCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chaptercrash.moc"
