/*
 * Builds a whole catalogue session in throw-away folders for tests. The program, the catalogue
 * files and the settings each get their own temporary folder, and a scripted prompt and chooser
 * answer for the user. Helpers write a small catalogue and read back the session's classification,
 * its recent-files list and its menu entries.
 */
#pragma once

#include "ScriptedChooser.h"
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "app/CatalogueSession.h"
#include "app/MainAssembly.h"
#include "interaction/VarGlobal.h"
#include "shell/widgets/Xprincipale.h"
#include "store/CatalogueConnection.h"
#include "store/Recordset.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// A program folder, a folder of catalogues, the user's settings apart from both.
struct Desk {
    // Declared first so it is destroyed last, restoring the current folder after the session and
    // the temporary folders are gone.
    KeepCurrentFolder keep;
    QTemporaryDir program, files, config;
    QSettings settings{config.filePath(QStringLiteral("Lorvane.conf")), QSettings::IniFormat};
    ScriptedPrompt prompt;
    ScriptedChooser chooser;
    // Members are built in declaration order, so the settings, prompt, chooser and program folder
    // all exist before the session receives them.
    CatalogueSession session{prompt, chooser, settings, program.path()};

    QString file(const QString &name) const { return files.filePath(name); }
    // A catalogue holding classification 12, named label, with one book.
    QString catalogue(const QString &name, const QString &label)
    {
        CatalogueConnection db;
        db.open(file(name));
        db.execute(QStringLiteral(
                       "INSERT INTO Classificazione (IdClassificazione, Descrizione, IdGenitore) VALUES (12, ?1, 0)"),
                   {label});
        db.execute(
            QStringLiteral("INSERT INTO Libri (IdClassificazione, Titolo, TitoloRIC, TitoloStampa) "
                           "VALUES (12, 'Primo', 'Primo', 'Primo')"));
        return file(name);
    }
    QString classification() const
    {
        auto rs
            = OpenRecordset(session.vars()->connection(), QStringLiteral("SELECT Descrizione FROM Classificazione"));
        // Only the first row is read; an empty string means the session's catalogue has no
        // classification.
        return rs->isEOF() ? QString() : rs->field(0).toString();
    }
    // The session started on path, its windows shown.
    void startWithWindows(const QString &path)
    {
        // QVERIFY returns from this function on failure, so the windows are shown only for a
        // session that started.
        QVERIFY(session.start(path, CatalogueConnection::OpenMode::ExistingOnly));
        session.showWindows();
    }
    QStringList recent() const { return settings.value(QStringLiteral("cataloghi/recenti")).toStringList(); }
    QStringList menuTexts()
    {
        QStringList texts;
        for (QAction *a : session.windows()->principale().catalogueMenu()->actions())
            if (a->objectName().startsWith(QLatin1String("mrecente")))
                texts << a->text();
        return texts;
    }
};
