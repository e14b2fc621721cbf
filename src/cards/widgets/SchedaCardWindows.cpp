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
        if (field.tab != 1 || field.control == ShelfMark || field.control == Year)
            continue;
        if (field.control == Place)
            addFieldPair(description, row++, Place, Year);
        else if (field.kind == CardControl::TextArea)
            addTextArea(description, row++, field.control, 40);
        else
            addField(description, row++, field.control);
    }
    addRecordNumber(description, row, ShelfMark);

    QGridLayout *indexing = frameGrid(2);
    addField(indexing, 0, QStringLiteral("txtSoggetto"));
    fieldBox(QStringLiteral("txtSoggetto"))->setToolTip(QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
    addTermPicker(indexing, 1, QStringLiteral("Descrittori"), model->descriptors(),
                  {QStringLiteral("cmbDescr"), QStringLiteral("listDescr"), QStringLiteral("cmdAggDescr"),
                   QStringLiteral("cmdRimDescr")});
    addField(indexing, 3, QStringLiteral("txtCdd"));
    addTermPicker(indexing, 4, QStringLiteral("Thesaurus"), model->thesaurus(),
                  {QStringLiteral("cmbThesaurus"), QStringLiteral("listThesaurus"), QStringLiteral("cmdAggThesaurus"),
                   QStringLiteral("cmdRimThesaurus")});
    addTextArea(indexing, 6, QStringLiteral("txtAbstract"), 80);
    bind();
}

BNbm::BNbm(VarGlobal &vars, QWidget *parent) : SchedaCardWindow(new NbmEditorModel(vars), parent)
{
}

BLettGrigia::BLettGrigia(VarGlobal &vars, QWidget *parent) : SchedaCardWindow(new LettGrigiaEditorModel(vars), parent)
{
}
