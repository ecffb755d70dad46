#include "KeyTargetWindow.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>

#include <xcb/xcb.h>

KeyTargetWindow::KeyTargetWindow(const QString& logPath, const QString& textPath, int busyMs, QWidget* parent)
    : QWidget(parent)
    , m_log(logPath)
    , m_textPath(textPath)
    , m_busyMs(busyMs)
{
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("targetPlainTextEdit"));
    m_edit->setAccessibleName(QStringLiteral("target text"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    resize(480, 240);
    m_edit->setFocus();

    if (!m_log.open(QIODevice::Append | QIODevice::Text))
        qWarning("orvex-keytarget: cannot open the log file %s", qPrintable(logPath));
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &KeyTargetWindow::saveText);
    qApp->installNativeEventFilter(this);
    saveText();
}

KeyTargetWindow::~KeyTargetWindow()
{
    qApp->removeNativeEventFilter(this);
}

void KeyTargetWindow::logReady()
{
    QJsonObject line;
    line[QStringLiteral("event")] = QStringLiteral("ready");
    line[QStringLiteral("window")] = static_cast<qint64>(winId());
    line[QStringLiteral("pid")] = QCoreApplication::applicationPid();
    writeLine(line);
}

bool KeyTargetWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        m_rawKeys.append({key->detail, type == XCB_KEY_PRESS, (event->response_type & 0x80) != 0});
        if (m_rawKeys.size() > 256)
            m_rawKeys.removeFirst();
    }
    return false;
}

bool KeyTargetWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        QJsonObject line;
        line[QStringLiteral("event")] =
            event->type() == QEvent::KeyPress ? QStringLiteral("press") : QStringLiteral("release");
        line[QStringLiteral("keycode")] = static_cast<qint64>(key->nativeScanCode());
        line[QStringLiteral("keysym")] = static_cast<qint64>(key->nativeVirtualKey());
        line[QStringLiteral("state")] = static_cast<qint64>(key->nativeModifiers());
        line[QStringLiteral("text")] = key->text();
        line[QStringLiteral("autorepeat")] = key->isAutoRepeat();
        line[QStringLiteral("synthetic")] = takeSynthetic(key->nativeScanCode(), event->type() == QEvent::KeyPress);
        writeLine(line);
        if (event->type() == QEvent::KeyPress && m_busyMs > 0) {
            // A busy program: the edit handles the key here (QObject::event is public), then the event
            // loop stands still, with the key's character in the text already. The block is what this
            // program stands for.
            static_cast<QObject*>(m_edit)->event(event);
            QThread::msleep(static_cast<unsigned long>(m_busyMs));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool KeyTargetWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        QJsonObject line;
        line[QStringLiteral("event")] =
            event->type() == QEvent::WindowActivate ? QStringLiteral("activate") : QStringLiteral("deactivate");
        writeLine(line);
    }
    return QWidget::event(event);
}

bool KeyTargetWindow::takeSynthetic(quint32 keycode, bool press)
{
    // Qt hands key events on after it has read later raw events, so match them up in order.
    while (!m_rawKeys.isEmpty()) {
        const RawKey raw = m_rawKeys.takeFirst();
        if (raw.keycode == keycode && raw.press == press)
            return raw.synthetic;
    }
    return false;
}

void KeyTargetWindow::writeLine(const QJsonObject& line)
{
    if (!m_log.isOpen())
        return;
    m_log.write(QJsonDocument(line).toJson(QJsonDocument::Compact));
    m_log.write("\n");
    m_log.flush();
}

void KeyTargetWindow::saveText()
{
    if (m_textPath.isEmpty())
        return;
    // Whole for a reader (written beside, then renamed over the old one), but not synced to the disk:
    // a sync per key would make this program slower than what it stands for, a program being typed
    // into, and the time a test sees its text arrive would be the disk's.
    const QString newPath = m_textPath + QStringLiteral(".new");
    QFile file(newPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning("orvex-keytarget: cannot write the text file %s", qPrintable(newPath));
        return;
    }
    const QByteArray text = m_edit->toPlainText().toUtf8();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (!written || std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(m_textPath).constData()) != 0)
        qWarning("orvex-keytarget: cannot write the text file %s", qPrintable(m_textPath));
}
