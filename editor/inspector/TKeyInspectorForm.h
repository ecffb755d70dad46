#pragma once

#include "propertygrid/TKwProperty.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class TLetterModel;
class TLetterPanel;
class TObject;
class TPropertyGrid;

namespace vexedit {

// The editor's tool window "Tasten-Inspektor": one property grid showing the active key of the layout
// panel, or the layout's line model, or nothing. Edits go straight into the model; the window then keeps
// the panel in step itself: properties a key control takes when it is built rebuild the panel's key
// controls, captions and values only redraw them, and a layout property goes into the panel's options
// and rebuilds its key controls. Every edit is announced (edited); what others changed in the object
// shown, the window reads again when told (RefreshValues).
//
// The key shown is the editor's active key: whenever the panel rebuilds its controls, for whatever
// reason, the control of that key gets its active frame again.
//
// Text typed into the grid and not confirmed with Enter goes into the object it was typed for when the
// user leaves the edit, when the window shows another object or is hidden, and when the editor asks
// for it (ApplyPendingInput, before a save).
class TKeyInspectorForm : public QWidget
{
    Q_OBJECT

public:
    // Wide enough for the longest label ("automatisch Großbuchstaben") and value ("ltMultipleUniCodeKeys")
    // in half of it each.
    static constexpr int DefaultWidth = 420;
    // The widest key the inspector lets the user enter, in units of the row.
    static constexpr int MaxWidthScale = 100;

    explicit TKeyInspectorForm(QWidget* parent = nullptr);
    ~TKeyInspectorForm() override;

    // The panel whose keys and layout are shown; may be nil.
    void SetLetterPanel(TLetterPanel* panel);
    TLetterPanel* LetterPanel() const;
    // A key of the panel's layout, the layout's line model, or nil (a single empty cell). The same object
    // again only re-reads the values; another key keeps the editor controls and re-binds them. The grid
    // keeps referring to the object: show nil (or another object) before the key shown is freed.
    void ShowObject(TObject* object);
    // The key shown, nil when the grid shows the layout or nothing.
    TLetterModel* ActiveLetter() const;
    TPropertyGrid* KeyInspector() const
    {
        return m_grid;
    }
    // Lower-case names of the key properties whose change rebuilds the panel's key controls.
    const QStringList& RebuildProperties() const
    {
        return m_rebuildProperties;
    }
    // The last problem reported in the window, empty when the last edit went through.
    QString LastMessage() const;
    // Writes what was typed into the grid and not yet confirmed (the document is about to be saved).
    void ApplyPendingInput();

public slots:
    // The grid reads every value again (the layout changed). Told during an edit of the grid's own, it
    // does so once that edit is over: an editor control is not filled anew from inside its own handler.
    void RefreshValues();

signals:
    // An edit in the grid went into the key or the layout, and the panel shows it.
    void edited();
    // Input the grid refused, or a value the panel cannot convert (German message). Also shown in the
    // window itself.
    void inputRefused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Gives both columns half the grid's width and lays the controls onto their cells again.
    void fitColumns();
    void propertyValueChanged(TKwProperty* sender, TPropertyChangeKind kind);
    void letterChanged(TLetterModel& key, const QString& name);
    void layoutChanged();
    void checkNotation(const TLetterModel& key, const QString& name) const;
    void markActiveLetter();
    void report(const QString& message);

    TPropertyGrid* m_grid = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPointer<TLetterPanel> m_panel;
    QMetaObject::Connection m_builtConnection;
    QStringList m_rebuildProperties;
    // True while an edit of the grid is being carried out.
    bool m_inEdit = false;
    // True while the window goes over to another object: input still typed for the one shown goes in
    // then, but that key is no longer the active one.
    bool m_leavingObject = false;
};

} // namespace vexedit
