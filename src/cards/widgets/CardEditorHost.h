#pragma once

#include <QtGlobal>

class BLibri;
class CardEditorWindow;
class QWidget;
class VarGlobal;

// Opens the card editor of a kind (its OpenCardKind value) on the classification
// in vars.CurrentClassificationId, which the caller has set with its name.
// Returns nullptr when the editor could not open: the user has been told why
// and the main commands are enabled again. The window deletes itself when it
// closes; the main window's close guard is its requestClose().
CardEditorWindow *openCardEditor(VarGlobal &vars, int kind, QWidget *parent = nullptr);
BLibri *openBookEditor(VarGlobal &vars, QWidget *parent = nullptr);

// Shows the card with this record number in the editor (VisualizzaLibro,
// VisualizzaNbm ... of every kind); false when the editor holds no cards.
bool VisualizzaScheda(CardEditorWindow &editor, qint32 id);
