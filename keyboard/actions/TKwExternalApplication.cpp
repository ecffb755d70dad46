/*
 * Runs one program at a time and follows it by its handle, 0 meaning none: Execute stores it, the
 * starter's finished signal or the wait timer's timeout clears it, and finishWait takes the stored
 * done callback and calls it once.
 */
#include "keyboard/actions/TKwExternalApplication.h"

#include "keyboard/KeyboardLog.h"
#include "platform/ParameterText.h"

#include <algorithm>

TKwExternalApplication::TKwExternalApplication(ProcessStarter& starter, QObject* parent)
    : QObject(parent)
    , m_starter(starter)
{
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, [this] {
        // The program runs on unobserved; the next start is accepted at once.
        Reset();
        finishWait();
    });
    connect(&m_starter, &ProcessStarter::finished, this, [this](ProcessStarter::Handle handle) {
        programFinished(handle);
    });
}

TKwExternalApplication::~TKwExternalApplication()
{
    if (CloseOnDestroy)
        Terminate();
}

bool TKwExternalApplication::Execute()
{
    m_lastError.clear();
    if (Running()) {
        m_lastError = tr("Anwendung läuft bereits");
        return false;
    }
    if (!DesktopName.isEmpty())
        qCInfo(lcKeyboard).noquote() << "no desktop" << DesktopName
                                     << "on this system; the program starts on the current one";
    const ProcessStarter::Started started =
        m_starter.start(ExecuteFileName, splitParameterText(ExecuteParams), ExecuteCurrentDirectory);
    if (!started.result.ok()) {
        m_lastError = tr("\"CreateProcess\" konnte nicht ausgeführt werden.");
        qCWarning(lcKeyboard).noquote() << m_lastError << started.result.message;
        return false;
    }
    // Only a successful start sets the handle, so a failed Execute leaves the runner idle.
    m_handle = started.handle;
    // Queued, so OnAppStart runs after Execute has returned true, never inside the caller's own
    // call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnAppStart)
                OnAppStart(this);
        },
        Qt::QueuedConnection);
    return true;
}

void TKwExternalApplication::WaitFor(std::function<void()> done)
{
    m_waitTimer.stop();
    m_waitDone = std::move(done);
    // With nothing running, done is still deferred to the event loop rather than called inside
    // WaitFor.
    if (!Running())
        QMetaObject::invokeMethod(this, &TKwExternalApplication::finishWait, Qt::QueuedConnection);
}

void TKwExternalApplication::WaitForTime(int milliseconds, std::function<void()> done)
{
    WaitFor(std::move(done));
    if (Running())
        m_waitTimer.start(std::max(0, milliseconds));
}

void TKwExternalApplication::CancelWait()
{
    m_waitTimer.stop();
    m_waitDone = nullptr;
}

void TKwExternalApplication::Terminate()
{
    if (Running())
        m_starter.end(m_handle);
    Reset();
}

void TKwExternalApplication::Reset()
{
    m_handle = 0;
}

TKwExternalApplication::State TKwExternalApplication::CurrentState() const
{
    if (!Running())
        return State::Idle;
    return m_waitDone ? State::Waiting : State::Running;
}

void TKwExternalApplication::programFinished(ProcessStarter::Handle handle)
{
    // A handle other than the current one belongs to a program forgotten by Reset or a timed-out
    // wait; its end is not reported.
    if (handle == 0 || handle != m_handle)
        return;
    // The handle is cleared first so done and OnAppClose see an idle runner and may start again;
    // the timer stops before done so a leftover timeout cannot forget a program that done starts.
    Reset();
    m_waitTimer.stop();
    finishWait();
    if (OnAppClose)
        OnAppClose(this);
}

void TKwExternalApplication::finishWait()
{
    // Taken first: done may start the next wait.
    std::function<void()> done = std::exchange(m_waitDone, nullptr);
    if (done)
        done();
}
