#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTemporaryFile;
class TLetterPanel;
class TOXLayoutOptionContainer;

namespace vexedit {

class TOrvexAutomationClient;

// "Im Orvex testen" and "Orvex stoppen": the layout being edited, with its option block, goes into a
// temporary file "oxexec…"; a fresh connection to a keyboard (disconnect, connect) lets it leave its
// small windows, optionally take a title bar, load that file and show itself. The file is deleted as soon
// as the load call has returned, and on every other way the try ends.
//
// A try runs asynchronously, one at a time: Start refuses while one runs (the main window disables its
// action on runningChanged), and each call has the client's time limit.
class TryLayoutInKeyboard : public QObject
{
    Q_OBJECT

public:
    explicit TryLayoutInKeyboard(TOrvexAutomationClient* client, QObject* parent = nullptr);
    ~TryLayoutInKeyboard() override;

    // Starts a try with the panel's layout and the document's options; withSystemMenu is the mark of
    // "Orvex mit Systemleiste". False, and nothing done, while a try runs.
    bool Start(TLetterPanel& panel, TOXLayoutOptionContainer& options, bool withSystemMenu);
    // Ends the connection to the keyboard; a try under way ends with it, without a message.
    void Stop();
    bool IsRunning() const
    {
        return m_running;
    }
    // The temporary file of the try under way; empty when none runs.
    QString TemporaryFileName() const;

    // Folder of the temporary files; empty: the system's.
    QString TemporaryFolder;

signals:
    void runningChanged(bool running);
    // A try ended: empty on success, else the German message for the user.
    void finished(const QString& message);

private:
    void step(const QString& error, const std::function<void()>& next);
    void finish(const QString& message);
    void removeFile();

    QPointer<TOrvexAutomationClient> m_client;
    std::unique_ptr<QTemporaryFile> m_file;
    bool m_running = false;
    // Counts tries; the answers of a stopped one are recognised by an older number.
    quint64 m_tryNumber = 0;
};

} // namespace vexedit
