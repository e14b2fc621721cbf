#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QToolButton>
#include <array>

class QIcon;
class QPlainTextEdit;
class QLabel;
class QPushButton;
class QWidget;

// The results windows keep their controls where the forms drew them, in twips.
void place(QWidget *control, int left, int top, int width, int height);
// Widens a button to its caption when the screen font needs it, its right edge at right (pixels).
void FitCaptionLeftwards(QWidget *button, int right);
// Height on screen of a window whose form height (caption bar included) is formTwips.
int FormClientHeight(int formTwips, qreal dpi);

// A picture button of the move row: 360 x 375 twips, its tooltip also its accessible name.
QToolButton *MoveButton(QWidget *parent, const QString &name, const QString &picture, const QString &tooltip, int left,
                        int top);
// The move row: four picture buttons with the position label lblInfo between
// the second and the third, each button calling the model's slot of its name.
struct MoveRow {
    QToolButton *cmdFirst;
    QToolButton *cmdPrev;
    QToolButton *cmdNext;
    QToolButton *cmdLast;
    QLabel *lblInfo;
};
// lefts: of cmdFirst, cmdPrev, cmdNext and cmdLast, in twips.
MoveRow AddMoveRow(QWidget *parent, const std::array<int, 4> &lefts, int top, int infoTop);

template <typename Model>
void ConnectMoveRow(const MoveRow &row, Model *model)
{
    QObject::connect(row.cmdFirst, &QToolButton::clicked, model, &Model::cmdFirst);
    QObject::connect(row.cmdPrev, &QToolButton::clicked, model, &Model::cmdPrev);
    QObject::connect(row.cmdNext, &QToolButton::clicked, model, &Model::cmdNext);
    QObject::connect(row.cmdLast, &QToolButton::clicked, model, &Model::cmdLast);
}

// The abstract: the label "Abstract" (lblAbstract) above its box txtAbstract,
// and the button cmdAbstract that shows and hides them.
struct AbstractControls {
    QPushButton *cmdAbstract;
    QLabel *lblAbstract;
    QPlainTextEdit *txtAbstract;
};
AbstractControls AddAbstract(QWidget *parent, QPoint button, int labelTop, int width);

// The print button cmdPrint with the printer picture.
QToolButton *PrintButton(QWidget *parent);
// A multi-line read-only text box with a vertical scroll bar, wrapping at its width.
QPlainTextEdit *ReadOnlyText(QWidget *parent, const QString &name, const QString &accessibleName);
