#pragma once

#include <QDialog>

class QPushButton;

// The About box: borderless, modal, centred, with a framed border; OK closes it.
class About : public QDialog {
    Q_OBJECT
public:
    static constexpr int BorderWidth = 3;

    explicit About(QWidget *parent = nullptr);
    QPushButton *okButton() const { return cmdOK; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *cmdOK;
};
