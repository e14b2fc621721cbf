/*
 * Builds the journal card window on a new JournalEditorModel. Frame 1 holds the description, frame
 * 2 the descriptor controls and frame 3 the article list view over the model's listarticoli;
 * bind() runs last, after every control is in place.
 */
#include "cards/widgets/BRiviste.h"

#include "cards/widgets/SubRecordListView.h"

#include <QGridLayout>

BRiviste::BRiviste(VarGlobal &vars, QWidget *parent) : CardEditorWindow(new JournalEditorModel(vars), parent)
{
    QGridLayout *description = frameGrid(1);
    int row = 0;
    addField(description, row++, QStringLiteral("txtTitolo"));
    addField(description, row++, QStringLiteral("txtLuogoPub"));
    addField(description, row++, QStringLiteral("txtNumerazione"));
    addField(description, row++, QStringLiteral("txtResp"));
    addTextArea(description, row++, QStringLiteral("txtConsistenza"), 48);
    addFieldPair(description, row++, QStringLiteral("txtCollocazione"), QStringLiteral("txtIssn"));
    addTextArea(description, row++, QStringLiteral("txtNote"), 48);
    addRecordNumber(description, row++);

    addIndexingFrame(2, {QStringLiteral("cmbdescrmagg"), QStringLiteral("ListDescr"), QStringLiteral("cmdaggdscmagg"),
                         QStringLiteral("cmdrimdscmagg")});

    m_listarticoli = new SubRecordListView(journal().listarticoli());
    frameGrid(3)->addWidget(m_listarticoli, 0, 0, 1, 4);

    bind();
}
