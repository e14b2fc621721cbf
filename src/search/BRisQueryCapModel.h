#pragma once

#include "catalogue/PunctuatedCard.h"
#include "search/ResultMoves.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

class Recordset;
struct SearchResult;
struct SubRecordDescription;
class VarGlobal;

// The chapters of the book, or the articles of the journal, shown in the
// results window: one at a time (the current row of SubRecordSet, which the
// window owns while it is open), with a selection flag each for printing, all
// set when the window opens.
class BRisQueryCapModel : public QObject {
    Q_OBJECT
public:
    // The chapters (articles) of the current card of result.
    BRisQueryCapModel(VarGlobal &vars, const SearchResult &result, QObject *parent = nullptr);
    ~BRisQueryCapModel() override;

    static constexpr int HeightWithoutAbstract = 3870;
    static constexpr int HeightWithAbstract = 5850;

    // The opening steps for the current card of ResultSet. False when it has
    // no chapters (articles): the user has been told and SubRecordSet is closed.
    bool open();
    // Closes SubRecordSet, when the window has been closed.
    void close();

    void MostraCapArt();

public slots:
    // The move buttons.
    void cmdFirst();
    void cmdPrev();
    void cmdNext();
    void cmdLast();
    // chkScheda changed: the flag of the current position follows it.
    void setChkScheda(bool checked);
    void toggleAbstract();

public:
    QString caption() const { return m_caption; }
    QString txtCapArt() const { return m_txtCapArt; }
    QString txtAbstract() const { return m_txtAbstract; }
    QString lblInfo() const { return m_lblInfo; }
    bool chkScheda() const { return m_chkScheda; }
    bool abstractVisible() const { return m_abstractVisible; }
    int heightTwips() const { return m_abstractVisible ? HeightWithAbstract : HeightWithoutAbstract; }
    int currentPosition() const;
    bool isOpen() const { return bool(m_subRecordSet); }
    // The selection flags, one a chapter (article) in the order of SubRecordSet.
    const QVector<bool> &selected() const { return m_selected; }

    // The punctuated chapters (articles) whose flag is set, in the order of
    // SubRecordSet (for printing); SubRecordSet is left on the row it stood on.
    QVector<PunctuatedCard> selectedCards() const;

signals:
    void changed();

private:
    Recordset *subRecordSet() const;
    // The chapters of a book, the articles of a journal; nullptr for another result.
    const SubRecordDescription *subRecords() const;
    PunctuatedCard punctuate(const QString &table) const;
    void show(const QString &table);
    void move(ResultMove move);

    VarGlobal &m_vars;
    const SearchResult &m_result;
    std::unique_ptr<Recordset> m_subRecordSet;
    QVector<bool> m_selected;  // index = absolute position - 1
    QString m_caption;
    QString m_txtCapArt;
    QString m_txtAbstract;
    QString m_lblInfo;
    bool m_chkScheda = false;
    bool m_abstractVisible = false;
};
