#pragma once

#include "cards/SchedaMembers.h"
#include "cards/widgets/CardEditorWindow.h"

// The window of a two-tab "scheda" member, laid out from its description:
// "Descrizione" holds the first tab's fields in order (the place beside its
// year on one row, the shelf mark beside the record number at the foot),
// "Indicizzazione" the subject, the two vocabularies, CDD/CDU and the abstract.
class SchedaCardWindow : public CardEditorWindow {
    Q_OBJECT
protected:
    SchedaCardWindow(CardEditorModel *model, QWidget *parent);
};

// Non-book materials.
class BNbm : public SchedaCardWindow {
    Q_OBJECT
public:
    explicit BNbm(VarGlobal &vars, QWidget *parent = nullptr);
    NbmEditorModel &nbm() const { return static_cast<NbmEditorModel &>(model()); }
};

// Grey literature.
class BLettGrigia : public SchedaCardWindow {
    Q_OBJECT
public:
    explicit BLettGrigia(VarGlobal &vars, QWidget *parent = nullptr);
    LettGrigiaEditorModel &lettGrigia() const { return static_cast<LettGrigiaEditorModel &>(model()); }
};
