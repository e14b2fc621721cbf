#pragma once

#include "cards/CardEditorModel.h"

// The two members of the card-editor family that name their cards "scheda":
// non-book materials (BNbm, rows of Nbm) and grey literature (BLettGrigia,
// rows of LettGrigia). Two tabs, no sub-records, one drop-down each.
const CardMember &NbmMember();
const CardMember &LettGrigiaMember();

class NbmEditorModel : public CardEditorModel {
public:
    explicit NbmEditorModel(VarGlobal &vars, QObject *parent = nullptr) : CardEditorModel(vars, NbmMember(), parent) {}
};

class LettGrigiaEditorModel : public CardEditorModel {
public:
    explicit LettGrigiaEditorModel(VarGlobal &vars, QObject *parent = nullptr)
        : CardEditorModel(vars, LettGrigiaMember(), parent)
    {
    }
};
