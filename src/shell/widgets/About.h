#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: borderless, modal, centred, with a framed border; OK closes it.
class About : public QDialog {
    Q_OBJECT
public:
    static constexpr int BorderWidth = 3;

    explicit About(QWidget *parent = nullptr);
    QPushButton *okButton() const { return cmdOK; }
    // For a catalogue held by a server: where it is and how the connection
    // travels ("TLS (...)" or "non cifrata"); the box grows to show both.
    void showSharedCatalogue(const QString &place, const QString &transport);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *cmdOK;
    QLabel *lblCatalogo;
    QLabel *lblConnessione;
};
