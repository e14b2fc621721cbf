#include "search/widgets/ResultsLayout.h"

#include "interaction/Twips.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace {

// The form's caption bar and borders, part of its height as the forms give it.
constexpr int FormFrameTwips = 405;

// A small printer: paper tray, body and a sheet coming out.
QIcon PrinterIcon()
{
    QIcon icon;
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

void FitCaptionLeftwards(QWidget *button, int right)
{
    const int width = std::max(button->width(), button->sizeHint().width());
    button->setGeometry(right - width, button->y(), width, button->height());
}

int FormClientHeight(int formTwips, qreal dpi)
{
    return TwipsToPixels(formTwips - FormFrameTwips, dpi);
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
    place(row.lblInfo, 960, infoTop, 1215, 255);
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
    place(c.txtAbstract, 120, labelTop + 240, width, 1455);
    return c;
}

QToolButton *PrintButton(QWidget *parent)
{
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
