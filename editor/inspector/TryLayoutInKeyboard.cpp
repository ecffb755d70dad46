#include "editor/inspector/TryLayoutInKeyboard.h"

#include "editor/inspector/TOrvexAutomationClient.h"
#include "layout/OrvexShared.h"

#include <QDir>
#include <QTemporaryFile>

namespace vexedit {

TryLayoutInKeyboard::TryLayoutInKeyboard(TOrvexAutomationClient* client, QObject* parent)
    : QObject(parent)
    , m_client(client)
{}

TryLayoutInKeyboard::~TryLayoutInKeyboard() = default; // the temporary file removes itself

QString TryLayoutInKeyboard::TemporaryFileName() const
{
    return m_file ? m_file->fileName() : QString();
}

bool TryLayoutInKeyboard::Start(TLetterPanel& panel, TOXLayoutOptionContainer& options, bool withSystemMenu)
{
    if (m_running || !m_client)
        return false;
    const QString folder = TemporaryFolder.isEmpty() ? QDir::tempPath() : TemporaryFolder;
    m_file = std::make_unique<QTemporaryFile>(QDir(folder).filePath(QStringLiteral("oxexecXXXXXX")));
    if (!m_file->open()) {
        m_file.reset();
        emit finished(QStringLiteral("Es konnte keine temporäre Datei erstellt werden."));
        return true;
    }
    m_file->close(); // the name stays taken; the layout writer replaces the empty file
    if (!SaveLayoutFile(m_file->fileName(), options, panel)) {
        removeFile();
        emit finished(QStringLiteral("Es konnte nicht in die temporäre Datei geschrieben werden."));
        return true;
    }

    m_running = true;
    const quint64 number = ++m_tryNumber;
    emit runningChanged(true);
    const QString fileName = m_file->fileName();
    QPointer<TryLayoutInKeyboard> self(this);
    // Each answer continues only while this try is still the current one.
    const auto current = [self, number] {
        return self && self->m_running && self->m_tryNumber == number;
    };
    const auto show = [this, current] {
        m_client->Show([this, current](const QString& error) {
            if (current())
                step(error, [this] {
                    finish(QString());
                });
        });
    };
    const auto load = [this, current, fileName, show] {
        m_client->LoadKeyboardLayout(fileName, [this, current, show](bool loaded, const QString& error) {
            if (!current())
                return;
            // The keyboard has read the file when the call returns.
            removeFile();
            step(error, [this, loaded, current, show] {
                if (loaded) {
                    show();
                    return;
                }
                m_client->Show([this, current](const QString&) {
                    if (current())
                        finish(QStringLiteral("Orvex konnte das Layout nicht laden."));
                });
            });
        });
    };
    const auto systemMenu = [this, current, withSystemMenu, load] {
        if (!withSystemMenu) {
            load(); // without the mark the keyboard's border is not touched
            return;
        }
        m_client->SetSystemMenu(true, [this, current, load](const QString& error) {
            if (current())
                step(error, load);
        });
    };
    m_client->Disconnect();
    m_client->Connect([this, current, systemMenu](const QString& error) {
        if (!current())
            return;
        step(error, [this, current, systemMenu] {
            m_client->NormalMode([this, current, systemMenu](const QString& error) {
                if (current())
                    step(error, systemMenu);
            });
        });
    });
    return true;
}

void TryLayoutInKeyboard::step(const QString& error, const std::function<void()>& next)
{
    if (!error.isEmpty()) {
        finish(QStringLiteral("Orvex konnte nicht gestartet werden.\n\"%1\"").arg(error));
        return;
    }
    next();
}

void TryLayoutInKeyboard::finish(const QString& message)
{
    removeFile();
    m_running = false;
    emit runningChanged(false);
    emit finished(message);
}

void TryLayoutInKeyboard::Stop()
{
    // The try is over before the disconnect: the connect it abandons answers with an error that must
    // not be reported.
    const bool wasRunning = m_running;
    ++m_tryNumber;
    m_running = false;
    removeFile();
    if (m_client)
        m_client->Disconnect();
    if (wasRunning)
        emit runningChanged(false);
}

void TryLayoutInKeyboard::removeFile()
{
    if (!m_file)
        return;
    m_file->remove(); // a file that cannot be removed is left to the system's temp cleaning
    m_file.reset();
}

} // namespace vexedit
