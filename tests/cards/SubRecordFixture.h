/*
 * Adds journals and their articles to the card fixture and plays the user of the sub-record
 * dialogs. ScriptedDialogs is set as dialog host on the chapter list of a book editor or the
 * article list of a journal editor once it opens. Each dialog that opens consumes the front step,
 * so steps must be queued with store or step before the action that opens them, in the order they
 * will open. journal and article write rows the way book and chapter do in CardFixture, and
 * headingsOf, texts and refuse let tests read back or break the catalogue.
 */
#pragma once

#include "CardFixture.h"

#include "cards/Indexing.h"
#include "cards/JournalEditorModel.h"
#include "cards/SubRecordDialogModel.h"
#include "cards/SubRecordListModel.h"

#include <deque>
#include <functional>

// Plays the user of the modal sub-record dialogs: each dialog opened takes the
// next step of the script; a dialog nobody expected fails the test.
struct ScriptedDialogs : SubRecordDialogHost {
    using Step = std::function<void(SubRecordDialogModel &)>;
    std::deque<Step> script;
    // Counts every dialog opened, unexpected ones included, so a test can check how many an action
    // opened.
    int opened = 0;

    void runDialog(SubRecordDialogModel &dialog) override
    {
        ++opened;
        // With no step left the test is marked failed and Esci closes the dialog, so the action
        // that opened it can return.
        if (script.empty()) {
            QTest::qFail("a sub-record dialog nobody expected", __FILE__, __LINE__);
            dialog.Esci();
            return;
        }
        // Copied before pop_front, because popping destroys the stored function.
        Step step = script.front();
        script.pop_front();
        step(dialog);
    }

    // Type a heading (and minor descriptors already in the vocabulary) and press Memorizza.
    void store(const QString &heading, const QStringList &descriptors = {})
    {
        // Captured by value: the step runs later, when the dialog opens, after the caller's
        // arguments are gone.
        script.push_back([heading, descriptors](SubRecordDialogModel &d) {
            d.setFieldText(d.kind().headingColumn, heading);
            for (const QString &text : descriptors) {
                // One Aggiungi per text, in the order given.
                d.descriptors().setPickerText(text);
                d.descriptors().Aggiungi();
            }
            // On failure QVERIFY marks the test failed and returns from this step only.
            QVERIFY(d.Memorizza());
        });
    }
    void step(Step s) { script.push_back(std::move(s)); }
    bool done() const { return script.empty(); }
};

// The catalogue of CardFixture with journals and articles as well.
struct SubRecordFixture : CardFixture {
    ScriptedDialogs dialogs;

    qint32 journal(qint32 classification, const QString &title, const QString &place = QString())
    {
        const DerivedTitles derived = DeriveTitles(title);
        // The title is stored as given, while book trims it.
        return qint32(catalogue.insert(QStringLiteral("INSERT INTO Riviste (IdClassificazione, Titolo, TitoloRIC, "
                                                      "TitoloStampa, LuogoPub) VALUES (?1, ?2, ?3, ?4, ?5)"),
                                       {classification, title, derived.TitoloRIC, derived.TitoloStampa, place}));
    }

    qint32 article(qint32 journalId, const QString &heading, qint32 minorDescriptor = 0)
    {
        const qint32 id
            = qint32(catalogue.insert(QStringLiteral("INSERT INTO Articoli (Intestazione) VALUES (?1)"), {heading}));
        link(QStringLiteral("Riviste_Articoli"), QStringLiteral("IdRivista"), journalId, QStringLiteral("IdArticoli"),
             id);
        // 0 means no minor descriptor, and then no link row is written.
        if (minorDescriptor != 0)
            link(QStringLiteral("Articoli_DescrMinori"), QStringLiteral("IdArticoli"), id,
                 QStringLiteral("IDDescrittore"), minorDescriptor);
        return id;
    }

    std::unique_ptr<BookEditorModel> openBooks()
    {
        auto editor = open();
        // A null editor from a failed Open is passed through without a host.
        if (editor)
            editor->listcapitoli().setDialogHost(&dialogs);
        return editor;
    }

    std::unique_ptr<JournalEditorModel> openJournals()
    {
        auto editor = std::make_unique<JournalEditorModel>(vars);
        if (!editor->Open())
            return nullptr;
        editor->listarticoli().setDialogHost(&dialogs);
        return editor;
    }

    // The journal or the book editor with its sub-record list.
    struct OpenEditor {
        std::unique_ptr<CardEditorModel> editor;
        // Points into editor, so it is valid only while editor lives; null when Open failed.
        SubRecordListModel *list = nullptr;
    };
    OpenEditor openWithSubRecords(bool journal)
    {
        if (journal) {
            auto j = openJournals();
            SubRecordListModel *list = j ? &j->listarticoli() : nullptr;
            return {std::move(j), list};
        }
        auto b = openBooks();
        SubRecordListModel *list = b ? &b->listcapitoli() : nullptr;
        return {std::move(b), list};
    }

    // Headings of the sub-records linked to a card, in id order.
    QStringList headingsOf(const SubRecordKind &kind, qint32 cardId)
    {
        QStringList out;
        // The first arg fills %1 to %4 and the second fills %5 with cardId. If kind names
        // Capitoli, Libri_Capitoli, IdCapitoli and IdLibro, cardId 7 gives SELECT s.Intestazione
        // FROM Capitoli s JOIN Libri_Capitoli l ON l.IdCapitoli=s.IdCapitoli WHERE l.IdLibro=7
        // ORDER BY s.IdCapitoli.
        FillListFromQuery(catalogue.db,
                          QStringLiteral("SELECT s.Intestazione FROM %1 s JOIN %2 l ON l.%3=s.%3 WHERE l.%4=%5 "
                                         "ORDER BY s.%3")
                              .arg(kind.tables.table, kind.tables.linkTable, kind.tables.idColumn, kind.cardColumn)
                              .arg(cardId),
                          QStringLiteral("Intestazione"), out);
        return out;
    }

    // The engine refuses every statement of this kind on table, with reason.
    void refuse(const QString &statement, const QString &table, const QString &reason)
    {
        // The trigger is named refuse_ plus the table, so a second call for the same table
        // collides on that name. reason goes inside single quotes as typed and must not contain
        // one.
        catalogue.db.execute(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, '%3'); END")
                .arg(table, statement, reason));
    }

    static QStringList texts(const SubRecordListModel &list)
    {
        QStringList out;
        // Rows as the list shows them, in row order.
        for (int row = 0; row < list.rowCount(); ++row)
            out << list.text(row);
        return out;
    }
};

inline QString chapterQuestion(const QString &heading)
{
    // For heading Uno this gives "Eliminare il capitolo [Uno] ?", the question the editor asks
    // before deleting that chapter.
    return QStringLiteral("Eliminare il capitolo [") + heading + QStringLiteral("] ?");
}
inline QString articleQuestion(const QString &heading)
{
    return QStringLiteral("Eliminare l'articolo [") + heading + QStringLiteral("] ?");
}
