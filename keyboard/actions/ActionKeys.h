#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DocumentOpener;
class PlugInHookPoints;
class ProcessStarter;
class QWidget;
class TKwExternalApplication;
class TLetterModel;

// Runs ltAction keys: "shell" opens a document, folder or URL (or starts a program with parameters),
// the five "cp" kinds start a program through the runner and may wait for its end. Plug-in hook 17
// may stop a key; hook 18 follows the action, for a waiting kind when its wait is over.
//
// Waiting never blocks: while a wait lasts the keyboard keeps painting and answering but drops every
// click on its keys (they are not delivered late). A left click on the middle side button ends a
// visible wait. For a hidden wait the keyboard is hidden behind its smallest window; bringing the
// keyboard back (a click there) ends the wait. The program keeps running when a wait is ended early.
class ActionKeys : public QObject
{
    Q_OBJECT

public:
    enum class Wait
    {
        None,
        Visible,
        Hidden,
    };
    Q_ENUM(Wait)

    // Everything given must outlive this object.
    ActionKeys(PlugInHookPoints& hooks,
               TKwExternalApplication& runner,
               DocumentOpener& opener,
               ProcessStarter& starter,
               QObject* parent = nullptr);
    ~ActionKeys() override;

    // Greeter mode: no key starts or opens anything.
    std::function<bool()> greeterMode;
    // Hides the keyboard for a hidden wait, leaving a window from which the user can bring it back, and
    // brings it back when the wait is over.
    std::function<void()> hideKeyboard;
    std::function<void()> showKeyboard;
    // Lets go of every modifier the keyboard holds and switches its modes off, before a key opens or
    // starts anything: the program that comes up must not get the user's keys with a held Ctrl, and
    // the mode keys must work again once the user is back.
    std::function<void()> releaseModifiers;

    // keyboardWindow: its return ends a hidden wait; keyPanel: clicks on it and its keys are dropped
    // during a wait; endButton: a left click on it ends a visible wait.
    void SetKeyboardWidgets(QWidget* keyboardWindow, QWidget* keyPanel, QWidget* endButton);

    void ExecuteActionKey(TLetterModel* key);

    Wait CurrentWait() const
    {
        return m_wait;
    }
    // Ends the wait as the user does; false when none lasts.
    bool EndWait();

signals:
    void waitChanged(ActionKeys::Wait wait);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void shell(const TLetterModel& key);
    // True when the key's program was started (and a wait begun for a waiting kind).
    bool startProgram(const TLetterModel& key);
    void beginWait(Wait wait);
    // The wait is over (program ended, time out, or the user); shows the keyboard when it was hidden
    // and the keyboard is not already back.
    void waitOver(bool showAgain);
    bool isInside(const QObject* object, const QWidget* ancestor) const;

    PlugInHookPoints& m_hooks;
    TKwExternalApplication& m_runner;
    DocumentOpener& m_opener;
    ProcessStarter& m_starter;
    QPointer<QWidget> m_keyboardWindow;
    QPointer<QWidget> m_keyPanel;
    QPointer<QWidget> m_endButton;
    Wait m_wait = Wait::None;
    // The key of the wait, for hook 18 once the wait is over; empty when the layout has freed it
    // meanwhile (the hook then sees a key-less model).
    std::weak_ptr<TLetterModel> m_waitingKey;
    bool m_waiting = false;
};
