#include "cards/widgets/BLibri.h"

#include "cards/Indexing.h"

#include <QGridLayout>
#include <QListView>

BLibri::BLibri(VarGlobal &vars, QWidget *parent) : CardEditorWindow(new BookEditorModel(vars), parent)
{
    QGridLayout *heading = frameGrid(1);
    addHeading(heading, 0, QStringLiteral("Principale"));
    int row = 1;
    for (const char *control : {"txtAutorePers", "txtAutoreEnte", "txtTitoloUniforme"})
        addField(heading, row++, QString::fromLatin1(control));
    addHeading(heading, row++, QStringLiteral("Secondaria"));
    for (const char *control :
         {"txtCoautore", "txtCuratore", "txtCommentatore", "txtTraduttore", "txtAutoreEnte2", "txtTitoloUniforme2"})
        addField(heading, row++, QString::fromLatin1(control));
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

    QGridLayout *indexing = frameGrid(3);
    addField(indexing, 0, QStringLiteral("txtSoggetto"));
    fieldBox(QStringLiteral("txtSoggetto"))->setToolTip(QStringLiteral("Es: 1.Antropologia culturale 2. Riti"));
    addTermPicker(indexing, 1, QStringLiteral("Descrittori"), book().descriptors(),
                  {QStringLiteral("cmbDescr"), QStringLiteral("listDescr"), QStringLiteral("cmdaggdscmagg"),
                   QStringLiteral("cmdrimdscmagg")});
    addField(indexing, 3, QStringLiteral("txtCdd"));
    addTermPicker(indexing, 4, QStringLiteral("Thesaurus"), book().thesaurus(),
                  {QStringLiteral("cmbThesaurus"), QStringLiteral("listThesaurus"), QStringLiteral("cmdAggThesaurus"),
                   QStringLiteral("cmdRimThesaurus")});
    addTextArea(indexing, 6, QStringLiteral("txtAbstract"), 80);

    // The chapters, their toolbar and their menu come with the chapter dialog.
    m_listcapitoli = new QListView;
    m_listcapitoli->setObjectName(QStringLiteral("listcapitoli"));
    m_listcapitoli->setAccessibleName(QStringLiteral("Capitoli"));
    frameGrid(4)->addWidget(m_listcapitoli, 0, 0, 1, 4);

    bind();
}
