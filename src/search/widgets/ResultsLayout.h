#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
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

// How a control follows the window's growth beyond its designed size: each
// edge moves by this share of the growth (0 stays, 1 goes with the window's
// right or bottom edge). At the designed size every control stands where drawn.
struct Anchor {
    qreal left = 0, top = 0, right = 0, bottom = 0;
};

// Keeps a form's controls where they were drawn at the designed size, which
// is the window's minimum, and lets them grow and move with the window.
class GrowingForm : public QObject {
public:
    explicit GrowingForm(QWidget *window);
    // The control's geometry now is its designed place.
    void add(QWidget *control, Anchor anchor);
    // The window's designed size: its minimum. A change keeps the growth the window had.
    void setDesignedSize(QSize size);
    QSize designedSize() const { return m_designed; }

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void layout();

    struct Placed {
        QPointer<QWidget> control;
        QRect designed;
        Anchor anchor;
    };
    QWidget *m_window;
    QSize m_designed;
    QVector<Placed> m_controls;
};

// Where a results window opens: across the working area, never smaller than
// its minimum, and clear of the buttons of the window it opens over when the
// room above or below them holds it. titleBar: the height its caption bar adds.
QRect ResultsWindowRect(const QRect &area, QSize minimum, const QRect &keepClear, int titleBar);
// The working area for a window opened from parent: from the parent's
// working window to the right of the main window's working area, or the screen.
QRect WorkingAreaOf(QWidget *parent);
// The buttons of the window a results window opens over, in screen coordinates.
QRect ModalButtonsRect();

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
// Shows "N di M" on a move row's label, whole however long the list.
void ShowPosition(QLabel *label, const QString &text);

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
