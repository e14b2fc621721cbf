/*
 * Geometry helpers and control builders for the results windows. Controls are placed in twips,
 * converted to pixels at each control's logical DPI. GrowingForm records each control's place at
 * the window's designed size; on every resize of the window it moves each edge by its anchor share
 * of the growth. ResultsWindowRect, WorkingAreaOf and ModalButtonsRect together decide where a
 * results window opens, and the builders make the move row, abstract controls, print button and
 * read-only boxes at fixed twip sizes.
 */
#include "search/widgets/ResultsLayout.h"

#include "interaction/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <algorithm>

namespace {

// The form's caption bar and borders, part of its height as the forms give it.
constexpr int FormFrameTwips = 405;

// A small printer: paper tray, body and a sheet coming out.
QIcon PrinterIcon()
{
    QIcon icon;
    // Drawn at 16 and 32 pixels: scale maps the same 16-unit drawing onto each size, and end
    // finishes painting before the pixmap joins the icon.
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(QColor(60, 60, 60), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));  // paper in
        p.setBrush(QColor(170, 170, 170));
        p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);  // body
        p.setBrush(QColor(90, 170, 90));
        p.drawEllipse(QRectF(11.5, 7.5, 1.6, 1.6));  // light
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 10, 8, 4.5));  // paper out
        p.drawLine(QPointF(5.5, 12), QPointF(10.5, 12));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(TwipsToPixels(QRect(left, top, width, height), control->logicalDpiX()));
}

// Never narrows the button: the width is the larger of the current and hinted widths, and x moves
// left to keep the right edge. E.g. right 300, width 80, hint 95 gives x 205, width 95.
void FitCaptionLeftwards(QWidget *button, int right)
{
    const int width = std::max(button->width(), button->sizeHint().width());
    button->setGeometry(right - width, button->y(), width, button->height());
}

// The frame is taken off in twips before conversion, e.g. formTwips 5000 converts 4595 twips.
int FormClientHeight(int formTwips, qreal dpi)
{
    return TwipsToPixels(formTwips - FormFrameTwips, dpi);
}

// The window owns this object, and every event the window gets passes through eventFilter.
GrowingForm::GrowingForm(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void GrowingForm::add(QWidget *control, Anchor anchor)
{
    // The control's geometry at this call is kept as its designed place, so the control must
    // already be placed.
    m_controls.push_back({control, control->geometry(), anchor});
}

void GrowingForm::setDesignedSize(QSize size)
{
    // Growth is the window's excess over the old designed size, zero on the first call, kept and
    // clamped at zero. E.g. designed 400x300, window 500x350 and new size 420x320 resize the
    // window to 520x370.
    const QSize growth = m_designed.isValid() ? m_window->size() - m_designed : QSize(0, 0);
    m_designed = size;
    m_window->setMinimumSize(size);
    m_window->resize(size + growth.expandedTo(QSize(0, 0)));
    // layout runs here too, so the controls follow the new designed places even when the resize
    // changes nothing and sends no Resize event.
    layout();
}

bool GrowingForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        layout();
    return QObject::eventFilter(watched, event);
}

void GrowingForm::layout()
{
    if (!m_designed.isValid())
        return;
    // A window smaller than designed counts as no growth, so its controls keep their drawn places.
    const qreal dx = std::max(0, m_window->width() - m_designed.width());
    const qreal dy = std::max(0, m_window->height() - m_designed.height());
    for (const Placed &p : std::as_const(m_controls)) {
        // A QPointer turns null when its control is deleted; such entries are skipped.
        if (!p.control)
            continue;
        const QRect d = p.designed;
        const int left = d.left() + qRound(p.anchor.left * dx);
        const int top = d.top() + qRound(p.anchor.top * dy);
        // Right and bottom come from left + width and top + height. E.g. designed x 10 and width
        // 100, anchor right 1 and dx 50 give left 10, right 160, width 150.
        const int right = d.left() + d.width() + qRound(p.anchor.right * dx);
        const int bottom = d.top() + d.height() + qRound(p.anchor.bottom * dy);
        p.control->setGeometry(left, top, right - left, bottom - top);
    }
}

// Worked example: area 1000x800 at 0,0, titleBar 30, keepClear top 600 and bottom 640. The room
// runs from 30 to 799; above is 600-8-30-30 = 532 high, and below starts at 679 and is 121 high.
// With a minimum height of 400, the window takes the band above.
QRect ResultsWindowRect(const QRect &area, QSize minimum, const QRect &keepClear, int titleBar)
{
    // The rect is the client area, so its top moves down by the caption bar that sits above it.
    const QRect room = area.adjusted(0, titleBar, 0, 0);
    QRect chosen = room;
    // There is nothing to avoid when keepClear is empty, as when ModalButtonsRect found no visible
    // button, or when the buttons lie outside the room.
    if (keepClear.isValid() && keepClear.intersects(room)) {
        constexpr int Gap = 8;
        const QRect above(room.left(), room.top(), room.width(), keepClear.top() - Gap - titleBar - room.top());
        const int belowTop = keepClear.bottom() + 1 + Gap + titleBar;
        const QRect below(room.left(), belowTop, room.width(), room.bottom() - belowTop + 1);
        const QRect larger = above.height() >= below.height() ? above : below;
        // When neither band holds the minimum height, the whole room is used.
        if (larger.height() >= minimum.height())
            chosen = larger;
    }
    // The size never goes below minimum, even past the area's edges.
    chosen.setSize(chosen.size().expandedTo(minimum));
    return chosen;
}

QRect WorkingAreaOf(QWidget *parent)
{
    // Walks up from parent to the first QMdiArea; its viewport, in screen coordinates, bounds the
    // area.
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        auto *mdi = qobject_cast<QMdiArea *>(w);
        if (!mdi)
            continue;
        const QRect viewport(mdi->viewport()->mapToGlobal(QPoint(0, 0)), mdi->viewport()->size());
        // Right of the tree pane: from the left edge of the working window it opens from.
        QWidget *working = parent;
        // This is the nearest QMdiSubWindow from parent upwards, or the top widget when there is
        // none.
        while (working->parentWidget() && !qobject_cast<QMdiSubWindow *>(working))
            working = working->parentWidget();
        const int left = std::max(viewport.left(), working->mapToGlobal(QPoint(0, 0)).x());
        return QRect(QPoint(left, viewport.top()), viewport.bottomRight());
    }
    // Without an MDI area, the result is the available geometry of parent's screen or the primary
    // screen, or an empty rect when there is no screen.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect ModalButtonsRect()
{
    QRect buttons;
    // The union of the active modal window's visible push buttons in screen coordinates; it stays
    // empty when no modal widget is active.
    if (QWidget *modal = QApplication::activeModalWidget())
        for (const QPushButton *b : modal->findChildren<QPushButton *>())
            if (b->isVisible())
                buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return buttons;
}

QToolButton *MoveButton(QWidget *parent, const QString &name, const QString &picture, const QString &tooltip, int left,
                        int top)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(picture));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(false);
    place(button, left, top, 360, 375);
    return button;
}

MoveRow AddMoveRow(QWidget *parent, const std::array<int, 4> &lefts, int top, int infoTop)
{
    MoveRow row;
    row.cmdFirst = MoveButton(parent, QStringLiteral("cmdFirst"), QStringLiteral(":/cards/primo.png"),
                              QStringLiteral("Primo"), lefts[0], top);
    row.cmdPrev = MoveButton(parent, QStringLiteral("cmdPrev"), QStringLiteral(":/cards/precedente.png"),
                             QStringLiteral("Precedente"), lefts[1], top);
    row.lblInfo = new QLabel(parent);
    row.lblInfo->setObjectName(QStringLiteral("lblInfo"));
    row.lblInfo->setAlignment(Qt::AlignCenter);
    // The whole gap between the buttons: "250000 di 250000" needs it.
    place(row.lblInfo, lefts[1] + 360, infoTop, lefts[2] - lefts[1] - 360, 255);
    row.cmdNext = MoveButton(parent, QStringLiteral("cmdNext"), QStringLiteral(":/cards/successivo.png"),
                             QStringLiteral("Successivo"), lefts[2], top);
    row.cmdLast = MoveButton(parent, QStringLiteral("cmdLast"), QStringLiteral(":/cards/ultimo.png"),
                             QStringLiteral("Ultimo"), lefts[3], top);
    return row;
}

AbstractControls AddAbstract(QWidget *parent, QPoint button, int labelTop, int width)
{
    AbstractControls c;
    c.cmdAbstract = new QPushButton(QStringLiteral("Abstract"), parent);
    c.cmdAbstract->setObjectName(QStringLiteral("cmdAbstract"));
    place(c.cmdAbstract, button.x(), button.y(), 855, 375);
    c.lblAbstract = new QLabel(QStringLiteral("Abstract"), parent);
    c.lblAbstract->setObjectName(QStringLiteral("lblAbstract"));
    place(c.lblAbstract, 120, labelTop, 1215, 240);
    c.txtAbstract = ReadOnlyText(parent, QStringLiteral("txtAbstract"), QStringLiteral("Abstract"));
    c.lblAbstract->setBuddy(c.txtAbstract);
    // The box starts right under the 240-twip label, at labelTop + 240.
    place(c.txtAbstract, 120, labelTop + 240, width, 1455);
    return c;
}

QToolButton *PrintButton(QWidget *parent)
{
    // No geometry is set here, so the caller places the button.
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("cmdPrint"));
    button->setIcon(PrinterIcon());
    button->setIconSize(QSize(16, 16));
    button->setToolTip(QStringLiteral("Stampa"));
    button->setAccessibleName(QStringLiteral("Stampa"));
    return button;
}

QPlainTextEdit *ReadOnlyText(QWidget *parent, const QString &name, const QString &accessibleName)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

void ShowPosition(QLabel *label, const QString &text)
{
    // A position of six digits in a list of as many would not fit the
    // window's font: the label's font shrinks to show it whole.
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    // Each call starts from the parent's font, so a size shrunk for one long text is not carried
    // to the next. The font steps down by 0.5 pt while the text is wider than the label, stopping
    // at 6 pt.
    while (QFontMetrics(font).horizontalAdvance(text) > label->width() && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setText(text);
}
