#pragma once

#include <QWidget>

class QTextBrowser;

// The program's help text, shown at its contents page.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Loads the help file (HTML) and shows its contents page.
    // False, with nothing shown, when the file cannot be read.
    bool showContents(const QString &helpFile);
    QTextBrowser *browser() const { return txtGuida; }

private:
    QTextBrowser *txtGuida;
};
