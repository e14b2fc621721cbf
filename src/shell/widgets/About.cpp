#include "shell/widgets/About.h"

#include "interaction/Twips.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Inside the painted frame.
constexpr int kMargin = About::BorderWidth + 14;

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

About::About(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      cmdOK(new QPushButton),
      lblCatalogo(nullptr),
      lblConnessione(nullptr)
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
    lblCatalogo = centredLine(QStringLiteral("lblCatalogo"), QString(), this);
    lblConnessione = centredLine(QStringLiteral("lblConnessione"), QString(), this);
    lblCatalogo->hide();
    lblConnessione->hide();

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
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addLayout(pictures);
    layout->addSpacing(10);
    layout->addWidget(version);
    layout->addSpacing(2);
    layout->addWidget(purpose);
    layout->addWidget(lblCatalogo);
    layout->addWidget(lblConnessione);
    layout->addStretch();
    layout->addWidget(rule);
    layout->addSpacing(4);
    layout->addLayout(okRow);
    cmdOK->setFocus();
}

void About::showSharedCatalogue(const QString &place, const QString &transport)
{
    lblCatalogo->setText(QStringLiteral("Catalogo condiviso: %1").arg(place));
    lblConnessione->setText(QStringLiteral("Connessione: %1").arg(transport));
    // A place on a Unix socket is a long path: the lines wrap, and the box grows by what they take.
    const int lineWidth = width() - 2 * kMargin;
    int grow = 0;
    for (QLabel *line : {lblCatalogo, lblConnessione}) {
        line->show();
        grow += line->heightForWidth(lineWidth) + qMax(0, layout()->spacing());
    }
    setFixedHeight(height() + grow);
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
