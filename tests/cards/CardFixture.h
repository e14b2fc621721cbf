#pragma once

#include "OtherProgram.h"
#include "ScriptedPrompt.h"
#include "TempCatalogue.h"

#include "cards/BookEditorModel.h"
#include "cards/FilingMark.h"
#include "interaction/VarGlobal.h"

#include "store/sqlite/SqliteEngine.h"

#include <sqlite3.h>
#include <memory>

// A catalogue with a classification node "Storia" (a child "Antica" below it)
// and an unrelated node "Arte", and the shared state of an editor opened on "Storia".
// While held, the engine refuses every commit on the editor's connection
// (a commit hook that says no turns the commit into a rollback).
struct CommitRefusal {
    CatalogueConnection &db;
    explicit CommitRefusal(CatalogueConnection &connection) : db(connection) {}
    ~CommitRefusal() { release(); }
    void hold()
    {
        sqlite3_commit_hook(
            SqliteHandle(db), [](void *) { return 1; }, nullptr);
    }
    void release() { sqlite3_commit_hook(SqliteHandle(db), nullptr, nullptr); }
};

struct CardFixture {
    TempCatalogue catalogue;
    ScriptedPrompt prompt;
    VarGlobal vars{catalogue.db, prompt};
    qint32 storia = 0;
    qint32 antica = 0;
    qint32 arte = 0;

    CardFixture()
    {
        storia = node(QStringLiteral("Storia"), 0);
        antica = node(QStringLiteral("Antica"), storia);
        arte = node(QStringLiteral("Arte"), 0);
        vars.CurrentClassificationId = QString::number(storia);
        vars.CurrentClassificationName = QStringLiteral("Storia");
    }

    qint32 node(const QString &name, qint32 parent)
    {
        return qint32(catalogue.insert(
            QStringLiteral("INSERT INTO Classificazione (Descrizione, IdGenitore) VALUES (?1, ?2)"), {name, parent}));
    }

    // A book stored as the editor would store it, derived titles included.
    qint32 book(qint32 classification, const QString &title, const QString &resp = QString())
    {
        const DerivedTitles derived = DeriveTitles(title);
        return qint32(
            catalogue.insert(QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, "
                                            "TitoloStampa, Resp) VALUES (?1, ?2, ?3, ?4, ?5)"),
                             {classification, title.trimmed(), derived.TitoloRIC, derived.TitoloStampa, resp}));
    }

    qint32 term(const QString &table, const QString &text)
    {
        return qint32(catalogue.insert(QStringLiteral("INSERT INTO %1 (Descrizione) VALUES (?1)").arg(table), {text}));
    }

    void link(const QString &table, const QString &owner, qint32 ownerId, const QString &other, qint32 otherId)
    {
        catalogue.db.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?1, ?2)").arg(table, owner, other),
                             {ownerId, otherId});
    }

    // A chapter of the book (or a pending one with -1) carrying a minor descriptor.
    qint32 chapter(qint32 bookId, const QString &heading, qint32 minorDescriptor = 0)
    {
        const qint32 id
            = qint32(catalogue.insert(QStringLiteral("INSERT INTO Capitoli (Intestazione) VALUES (?1)"), {heading}));
        link(QStringLiteral("Libri_Capitoli"), QStringLiteral("IdLibro"), bookId, QStringLiteral("IdCapitoli"), id);
        if (minorDescriptor != 0)
            link(QStringLiteral("Capitoli_DescrMinori"), QStringLiteral("IdCapitoli"), id,
                 QStringLiteral("IDDescrittore"), minorDescriptor);
        return id;
    }

    qint64 count(const QString &sql) { return catalogue.scalar(QStringLiteral("SELECT count(*) FROM ") + sql); }
    QString text(const QString &sql)
    {
        auto rs = OpenRecordset(catalogue.db, sql);
        return rs->isEOF() ? QString() : rs->text(0);
    }

    std::unique_ptr<BookEditorModel> open()
    {
        auto editor = std::make_unique<BookEditorModel>(vars);
        if (!editor->Open())
            return nullptr;
        return editor;
    }
};

inline const QString SaveQuestion
    = QStringLiteral("Sono state apportate modifiche alla scheda\r\nSalvare le modifiche?");
inline const QString TitleMissing = QStringLiteral("Attenzione. I seguenti campi sono obbligatori: \rTitolo");
// What a commit refused by the engine (CommitRefusal) tells.
inline const QString Locked = QStringLiteral(
    "Il catalogo non ha accettato le modifiche: non sono state salvate.\r"
    "constraint failed");
inline const QString DeleteQuestion = QStringLiteral("Eliminare il libro con tutti i capitoli ad esso associati ?");
