#include "shell/widgets/About.h"

#include "interaction/Twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *picture(const QString &name, const QString &file, const QString &description, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Drawn at twice the size for sharp screens; shown at 88 pixels.
    QPixmap pixmap(file);
    const qreal ratio = parent->devicePixelRatioF();
    pixmap = pixmap.scaled(QSize(88, 88) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
    label->setAccessibleName(description);
    return label;
}

QLabel *centredLine(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

About::About(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), cmdOK(new QPushButton)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    setFixedSize(TwipsToPixels(QSize(5760, 3960), logicalDpiX()));

    auto *pictures = new QHBoxLayout;
    pictures->addStretch();
    pictures->addWidget(
        picture(QStringLiteral("Image1"), QStringLiteral(":/shell/Libri@2x.png"), QStringLiteral("Libri"), this));
    pictures->addSpacing(28);
    pictures->addWidget(picture(QStringLiteral("Image2"), QStringLiteral(":/shell/Schedario@2x.png"),
                                QStringLiteral("Schedario"), this));
    pictures->addStretch();

    QLabel *version = centredLine(QStringLiteral("lblVersione"), QStringLiteral("Lorvane versione 2.2"), this);
    QFont versionFont = version->font();
    versionFont.setBold(true);
    versionFont.setPointSizeF(versionFont.pointSizeF() * 1.4);
    version->setFont(versionFont);
    QLabel *purpose = centredLine(QStringLiteral("lblDescrizione"),
                                  QStringLiteral("Catalogazione per biblioteche e centri di documentazione"), this);

    cmdOK->setParent(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setText(QStringLiteral("OK"));
    QFont okFont = cmdOK->font();
    okFont.setBold(true);
    cmdOK->setFont(okFont);
    cmdOK->setDefault(true);
    cmdOK->setMinimumWidth(96);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto *okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(cmdOK);
    okRow->addStretch();

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *layout = new QVBoxLayout(this);
    const int margin = BorderWidth + 14;
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addLayout(pictures);
    layout->addSpacing(10);
    layout->addWidget(version);
    layout->addSpacing(2);
    layout->addWidget(purpose);
    layout->addStretch();
    layout->addWidget(rule);
    layout->addSpacing(4);
    layout->addLayout(okRow);
    cmdOK->setFocus();
}

void About::paintEvent(QPaintEvent *)
{
    // No window frame: the box draws its own, three pixels wide.
    QPainter painter(this);
    const QColor frame(30, 77, 60);  // the green of the splash
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), BorderWidth), frame);
    painter.fillRect(QRect(r.left(), r.bottom() - BorderWidth + 1, r.width(), BorderWidth), frame);
    painter.fillRect(QRect(r.left(), r.top(), BorderWidth, r.height()), frame);
    painter.fillRect(QRect(r.right() - BorderWidth + 1, r.top(), BorderWidth, r.height()), frame);
}
