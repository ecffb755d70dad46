#pragma once

#include <QAbstractNativeEventFilter>
#include <QFile>
#include <QWidget>

class QPlainTextEdit;

// The window of orvex-keytarget (see main.cpp for the command line and the log format).
class KeyTargetWindow : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    KeyTargetWindow(const QString& logPath, const QString& textPath, QWidget* parent = nullptr);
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
    // The send_event flag of the last raw key event, matched to Qt's key event by keycode.
    quint32 m_lastRawKeycode = 0;
    bool m_lastRawSynthetic = false;
};
