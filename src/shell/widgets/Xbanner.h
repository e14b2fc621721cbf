#pragma once

#include <QPixmap>
#include <QWidget>

class QSoundEffect;
class QTimer;

// The splash window: one full-window picture, a short sound, and Timer1, which
// fires once eight seconds after the window loads to bring up the main window.
class Xbanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int DelayMs = 8000;

    // soundFile: the splash sound beside the program; it is skipped silently when
    // the file or an audio device is missing.
    explicit Xbanner(const QString &soundFile, QWidget *parent = nullptr);

    QTimer *timer() const { return Timer1; }
    bool soundStarted() const { return MMControl1 != nullptr; }

signals:
    // Timer1 fired: show the main window now. The splash closes itself right after.
    void mainWindowDue();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startSound(const QString &soundFile);
    void timeUp();

    QPixmap m_picture;
    QTimer *Timer1;
    QSoundEffect *MMControl1 = nullptr;
};
