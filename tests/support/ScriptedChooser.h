#pragma once

#include "shell/CatalogueBackups.h"
#include "shell/CatalogueChooser.h"
#include "shell/ServerConnection.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <deque>
#include <optional>

// Answers as the user would in the message box and the dialogs of
// CatalogueChooser, from a script. A question the script did not expect fails the test.
class ScriptedChooser : public CatalogueChooser {
public:
    std::deque<AfterRefusal> answers;
    std::deque<QString> files;                      // what each file dialog returns ("" = cancelled)
    QStringList refusals;                           // the reasons shown
    QStringList dialogs;                            // "open <folder>" / "new <folder>"
    std::deque<int> backupRows;                     // the row chosen in each restore list
    QList<QStringList> backupLists;                 // the dates each list showed
    std::deque<std::optional<ServerPlace>> places;  // what each shared-catalogue dialog returns (nullopt = cancelled)
    QList<ServerPlace> offered;                     // what each of those dialogs showed at first
    std::deque<QString> passwords;                  // what each password question returns ("" = cancelled)
    QStringList passwordPlaces;                     // the catalogue each password question named
    QStringList passwordAgain;                      // why each was asked again ("" the first time)

    AfterRefusal afterRefusal(const QString &refusal) override
    {
        refusals << refusal;
        if (answers.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected choice after: ") + refusal), __FILE__, __LINE__);
            return AfterRefusal::Quit;
        }
        const AfterRefusal a = answers.front();
        answers.pop_front();
        return a;
    }
    QString existingCatalogue(const QString &folder) override { return file(QStringLiteral("open ") + folder); }
    QString newCatalogue(const QString &folder) override { return file(QStringLiteral("new ") + folder); }
    int backupToRestore(BackupListModel &backups) override
    {
        QStringList dates;
        for (int r = 0; r < backups.rowCount(); ++r)
            dates << backups.index(r, 0).data().toString();
        backupLists << dates;
        if (backupRows.empty()) {
            QTest::qFail("unexpected restore list", __FILE__, __LINE__);
            return -1;
        }
        const int row = backupRows.front();
        backupRows.pop_front();
        return row;
    }
    bool sharedCatalogue(ServerPlace &place) override
    {
        offered << place;
        if (places.empty()) {
            QTest::qFail("unexpected shared-catalogue dialog", __FILE__, __LINE__);
            return false;
        }
        const std::optional<ServerPlace> answer = places.front();
        places.pop_front();
        if (answer)
            place = *answer;
        return answer.has_value();
    }
    QString serverPassword(const QString &place, const QString &again) override
    {
        passwordPlaces << place;
        passwordAgain << again;
        if (passwords.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected password question for ") + place), __FILE__, __LINE__);
            return {};
        }
        const QString password = passwords.front();
        passwords.pop_front();
        return password;
    }

private:
    QString file(const QString &dialog)
    {
        dialogs << dialog;
        if (files.empty()) {
            QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + dialog), __FILE__, __LINE__);
            return {};
        }
        const QString f = files.front();
        files.pop_front();
        return f;
    }
};
