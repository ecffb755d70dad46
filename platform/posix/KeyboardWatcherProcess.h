#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class ChildProcess;

// The watcher program of one keyboard (vexpad-watcher), which undoes on the X server what the keyboard
// leaves behind when it ends without its own clean-up: a crash, SIGKILL, an abort. It gets the read end
// of a pipe whose write end only this process holds (close-on-exec, so no program the keyboard starts
// has it either) as its standard input, and the PressedKeyRecord's memory file as descriptor 3.
//
// Starting costs one posix_spawn (the parent waits for the exec, not for the watcher to be ready), and
// running costs nothing per key: the watcher sleeps until the keyboard's connection closes.
class KeyboardWatcherProcess
{
public:
    // Where the program is looked for from the folder of the running program, in this order: the
    // installed place (<libexecdir>/orvex), then beside the program (build/bin).
    static QStringList candidates(const QString& programDir);

    // Starts the first candidate that exists for the keyboard on displayName whose spare-key record is
    // recordName. nullptr with the reason in *error when there is none or it does not start.
    static std::unique_ptr<KeyboardWatcherProcess> start(const QStringList& candidates,
                                                         const QByteArray& displayName,
                                                         const QByteArray& recordName,
                                                         int pressedRecordDescriptor,
                                                         QString* error);
    // Closes the pipe. The watcher ends once the keyboard's connection has closed and it has undone what
    // the keyboard left, which for spare keycodes that programs may still read waits until they have read
    // them; it is reaped by the application's event loop, or by init after this process has ended.
    ~KeyboardWatcherProcess();

    KeyboardWatcherProcess(const KeyboardWatcherProcess&) = delete;
    KeyboardWatcherProcess& operator=(const KeyboardWatcherProcess&) = delete;

private:
    KeyboardWatcherProcess(int lifeDescriptor, ChildProcess* child);

    int m_lifeDescriptor = -1;
    QPointer<ChildProcess> m_child; // the application's; orphaned when this goes
};
