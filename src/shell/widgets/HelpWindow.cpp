/*
 * A top-level help viewer: a QTextBrowser under a row of Contents, Back, Forward and Close
 * buttons, where Back and Forward follow the browser's history signals. showContents loads the
 * HTML file afresh each time it is called.
 */
#include "shell/widgets/HelpWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes it a window of its own even with a parent, which still owns and deletes it.
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window), txtGuida(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Guida di Lorvane"));
    resize(760, 620);

    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    // Links to web pages go to the system's browser; links between help pages stay in this
    // browser.
    txtGuida->setOpenExternalLinks(true);
    txtGuida->setAccessibleName(QStringLiteral("Guida"));

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    QPushButton *contents = button(QStringLiteral("cmdSommario"), QStringLiteral("&Sommario"));
    QPushButton *back = button(QStringLiteral("cmdIndietro"), QStringLiteral("&Indietro"));
    QPushButton *forward = button(QStringLiteral("cmdAvanti"), QStringLiteral("&Avanti"));
    QPushButton *close = button(QStringLiteral("cmdChiudi"), QStringLiteral("&Chiudi"));
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QPushButton::clicked, txtGuida, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, txtGuida, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, txtGuida, &QTextBrowser::forward);
    connect(txtGuida, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(txtGuida, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(txtGuida);
}

bool HelpWindow::showContents(const QString &helpFile)
{
    const QFileInfo info(helpFile);
    if (!info.isFile() || !info.isReadable())
        return false;
    // The absolute file URL lets relative links and pictures in the help resolve beside the file.
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // Reading the file again each time shows an updated help text without a restart.
    txtGuida->clearHistory();
    // QTextBrowser loads only when the source changes, so setting the empty source first makes the
    // same URL load again instead of just scrolling.
    txtGuida->setSource(QUrl());
    txtGuida->setSource(url, QTextDocument::HtmlResource);
    // The new page starts at its top, not where the last one was scrolled.
    txtGuida->verticalScrollBar()->setValue(0);
    return true;
}
