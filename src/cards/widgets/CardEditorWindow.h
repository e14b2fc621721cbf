#pragma once

#include "cards/CardMember.h"

#include <QHash>
#include <QWidget>
#include <array>
#include <memory>

class CardEditorModel;
class CardFieldBox;
class DesktopShelfMarkOpener;
class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class TermIndex;
class TermIndexView;

// The window of the card editing cycle: the coloured header band, the tab strip
// TabStrip1 whose frames FrameTab1... hold the member's fields, and the toolbar
// Toolbar1 of 15 positions. A member lays out its frames with the helpers below
// (in visual order, which is also the tab order) and then calls bind().
//
// The window shows the model's state and forwards the user's actions; it
// closes itself when the model has run its closing steps.
class CardEditorWindow : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the model.
    CardEditorWindow(CardEditorModel *model, QWidget *parent = nullptr);
    ~CardEditorWindow() override;

    CardEditorModel &model() const { return *m_model; }

    // The opening steps; false (the user told why, the window closed) when the cards cannot be read.
    bool open();
    // The Exit steps, for whoever closes the main window: false when the card
    // cannot be left (its title is missing) and the editor stays open.
    bool requestClose();

    QTabWidget *TabStrip1() const { return m_tabs; }
    QToolBar *Toolbar1() const { return m_toolbar; }
    // The button at position 1 to 15 (separators at the even ones).
    QAction *toolbarAction(int position) const;
    QAction *toolbarAction(CardAction action) const { return m_actions.at(int(action)); }
    // The box of a field, by control name.
    QWidget *fieldBox(const QString &control) const;

signals:
    void editorClosed();

protected:
    QWidget *frame(int tab) const;
    QGridLayout *frameGrid(int tab) const;

    // Rows of a frame's grid: caption at the left, the box the member describes
    // to its right; a box alone spans the frame's width unless narrow.
    void addField(QGridLayout *grid, int row, const QString &control, bool narrow = false);
    void addFieldPair(QGridLayout *grid, int row, const QString &left, const QString &right);
    // A box of several lines that grows with the frame.
    void addTextArea(QGridLayout *grid, int row, const QString &control, int minimumHeight);
    void addHeading(QGridLayout *grid, int row, const QString &text);
    // The locked record-number box with a field to its right, if any.
    void addRecordNumber(QGridLayout *grid, int row, const QString &rightControl = QString());
    // A vocabulary's picker with its two buttons and, under it, its term list.
    struct TermControls {
        QString picker, list, add, remove;
    };
    void addTermPicker(QGridLayout *grid, int row, const QString &caption, TermIndex &index, const TermControls &names);
    // The indexing frame every member has: subject, descriptors, CDD/CDU,
    // thesaurus terms and abstract, with the member's descriptor control names.
    void addIndexingFrame(int tab, const TermControls &descriptorNames);
    // After the layout: binds every field box to the model and shows the card.
    void bind();

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *caption(const QString &text, QWidget *buddy);
    QWidget *createBox(const QString &control);
    QString captionOf(const QString &control) const;
    void refresh();
    void modelClosed();

    CardEditorModel *m_model;
    QTabWidget *m_tabs;
    QToolBar *m_toolbar;
    std::array<QAction *, CardActionCount> m_actions{};
    QHash<QString, CardFieldBox *> m_boxes;
    std::unique_ptr<DesktopShelfMarkOpener> m_shelfMarkOpener;
    QLineEdit *m_txtId = nullptr;
    // "Cerca in un catalogo remoto…": copy cataloguing into the card shown.
    QPushButton *m_remoteSearch = nullptr;
    // The line that tells of other workstations' commits, hidden until one comes.
    QLabel *m_othersChanged = nullptr;
    bool m_refreshing = false;
};
