#pragma once

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QList>
#include <QWidget>

class QPlainTextEdit;

// The window of orvex-keytarget (see main.cpp for the command line and the log format).
class KeyTargetWindow : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    // busyMs: how long the window blocks after each key press its edit has handled.
    KeyTargetWindow(const QString& logPath, const QString& textPath, int busyMs = 0, QWidget* parent = nullptr);
    ~KeyTargetWindow() override;

    bool isLogOpen() const
    {
        return m_log.isOpen();
    }
    void logReady();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void writeLine(const QJsonObject& line);
    void saveText();

    QPlainTextEdit* m_edit = nullptr;
    QFile m_log;
    QString m_textPath;
    int m_busyMs = 0;
    bool takeSynthetic(quint32 keycode, bool press);

    struct RawKey
    {
        quint32 keycode;
        bool press;
        bool synthetic; // the send_event flag: the key came from XSendEvent
    };
    QList<RawKey> m_rawKeys; // raw key events not yet matched to a Qt key event
};
