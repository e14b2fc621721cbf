/*
 * A frameless splash window that paints one picture scaled to its fixed size, plays a sound when
 * it can and, after DelayMs, signals that the main window is due and closes, deleting itself.
 */
#include "shell/widgets/Xbanner.h"

#include "interaction/Twips.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QPainter>
#include <QScreen>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

Xbanner::Xbanner(const QString &soundFile, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      // Drawn at twice the window's size: sharp on high-density screens, smoothly reduced elsewhere.
      m_picture(QStringLiteral(":/shell/Xbanner.png")),
      Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("Xbanner"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(QSize(6780, 4515), logicalDpiX()));
    // Centred on the primary screen's free area; with no screen it keeps its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    startSound(soundFile);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(DelayMs);
    // timeUp emits before closing, so a direct receiver runs while the banner still exists; close
    // then deletes it, since WA_DeleteOnClose is set.
    connect(Timer1, &QTimer::timeout, this, &Xbanner::timeUp);
    Timer1->start();
}

void Xbanner::startSound(const QString &soundFile)
{
    // A machine without sound (a server, a session without audio) starts in silence.
    if (!QFileInfo(soundFile).isFile() || QMediaDevices::audioOutputs().isEmpty())
        return;
    // Parented to the banner, so it goes when the banner is deleted; it stays null when the sound
    // is skipped.
    MMControl1 = new QSoundEffect(this);
    MMControl1->setObjectName(QStringLiteral("MMControl1"));
    MMControl1->setSource(QUrl::fromLocalFile(soundFile));
    MMControl1->play();
}

void Xbanner::timeUp()
{
    emit mainWindowDue();
    close();
}

void Xbanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}
