/*
 * Lays out the two frames of the scheda members from their field list and then binds the window.
 * First-tab fields go one per row in list order. The year is the exception, sharing the place's
 * row, and so is the shelf mark, placed beside the record number after the last row. BNbm and
 * BLettGrigia differ only in the model they pass in.
 */
#include "cards/widgets/SchedaCardWindows.h"

#include <QGridLayout>

namespace {

const QString ShelfMark = QStringLiteral("txtCollocazione");
const QString Place = QStringLiteral("txtLuogoPub");
const QString Year = QStringLiteral("txtAnnoPub");

}  // namespace

SchedaCardWindow::SchedaCardWindow(CardEditorModel *model, QWidget *parent) : CardEditorWindow(model, parent)
{
    const CardMember &member = model->member();
    QGridLayout *description = frameGrid(1);
    int row = 0;
    for (const CardField &field : member.fields) {
        // The year is skipped here because addFieldPair places it with the place, so a member with
        // a year but no place leaves the year without a box.
        if (field.tab != 1 || field.control == ShelfMark || field.control == Year)
            continue;
        if (field.control == Place)
            addFieldPair(description, row++, Place, Year);
        else if (field.kind == CardControl::TextArea)
            addTextArea(description, row++, field.control, 40);
        else
            addField(description, row++, field.control);
    }
    // The row counter now points just past the last field row.
    addRecordNumber(description, row, ShelfMark);

    addIndexingFrame(2, {QStringLiteral("cmbDescr"), QStringLiteral("listDescr"), QStringLiteral("cmdAggDescr"),
                         QStringLiteral("cmdRimDescr")});
    // bind comes last because it expects every field's box to exist.
    bind();
}

BNbm::BNbm(VarGlobal &vars, QWidget *parent) : SchedaCardWindow(new NbmEditorModel(vars), parent)
{
}

BLettGrigia::BLettGrigia(VarGlobal &vars, QWidget *parent) : SchedaCardWindow(new LettGrigiaEditorModel(vars), parent)
{
}
