/*
 * Builds the book card window on a new BookEditorModel, one frame per tab. Frame 1 holds the
 * principal and secondary heading fields. Frame 2 holds the description, frame 3 the descriptor
 * picker, list and buttons, and frame 4 the chapter list view over the model's listcapitoli.
 * bind() runs last.
 */
#include "cards/widgets/BLibri.h"

#include "cards/widgets/SubRecordListView.h"

#include <QGridLayout>

BLibri::BLibri(VarGlobal &vars, QWidget *parent) : CardEditorWindow(new BookEditorModel(vars), parent)
{
    QGridLayout *heading = frameGrid(1);
    addHeading(heading, 0, QStringLiteral("Principale"));
    // One row counter runs through both headings and their fields, so each heading takes a row of
    // its own.
    int row = 1;
    for (const char *control : {"txtAutorePers", "txtAutoreEnte", "txtTitoloUniforme"})
        addField(heading, row++, QString::fromLatin1(control));
    addHeading(heading, row++, QStringLiteral("Secondaria"));
    for (const char *control :
         {"txtCoautore", "txtCuratore", "txtCommentatore", "txtTraduttore", "txtAutoreEnte2", "txtTitoloUniforme2"})
        addField(heading, row++, QString::fromLatin1(control));
    // The empty row after the last field takes the spare height, which keeps the fields at the
    // top.
    heading->setRowStretch(row, 1);

    QGridLayout *description = frameGrid(2);
    row = 0;
    for (const char *control : {"txtTitolo", "txtComplementoTitolo", "txtTitoloParallelo"})
        addField(description, row++, QString::fromLatin1(control));
    addField(description, row++, QStringLiteral("txtResp"), true);
    addField(description, row++, QStringLiteral("txtEdizione"), true);
    addFieldPair(description, row++, QStringLiteral("txtLuogoPub"), QStringLiteral("txtAnnoPub"));
    addField(description, row++, QStringLiteral("txtEditore"), true);
    addField(description, row++, QStringLiteral("txtDescrizione"));
    addFieldPair(description, row++, QStringLiteral("txtSerie"), QStringLiteral("txtIsbn"));
    addField(description, row++, QStringLiteral("txtAnnoEdizione"), true);
    addTextArea(description, row++, QStringLiteral("txtNote"), 40);
    addRecordNumber(description, row++, QStringLiteral("txtCollocazione"));

    addIndexingFrame(3, {QStringLiteral("cmbDescr"), QStringLiteral("listDescr"), QStringLiteral("cmdaggdscmagg"),
                         QStringLiteral("cmdrimdscmagg")});

    m_listcapitoli = new SubRecordListView(book().listcapitoli());
    // The chapter list spans one row and four columns of its frame.
    frameGrid(4)->addWidget(m_listcapitoli, 0, 0, 1, 4);

    // bind() runs once every control of the four frames has been added.
    bind();
}
