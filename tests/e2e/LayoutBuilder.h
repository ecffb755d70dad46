#pragma once

#include "layout/TLetterPanel.h"

#include <QHash>
#include <QString>

namespace e2e {

// A small layout put together in a test, key by key, and saved as a layout file for vexpad. Starts
// empty; every key gets its caption in all states, and is found again by that caption.
class LayoutBuilder
{
public:
    LayoutBuilder();

    // A new row at the bottom; its index.
    int addLine();
    // A key at the end of the row: caption in every state, the plain value and the action name. The
    // key is returned for what else a test needs on it (shift values, key codes).
    TLetterModel& add(int line, const char* caption, TLetterType type, const char* value = "", const char* action = "");

    // Writes the layout file (default option block and the layout). True on success.
    bool save(const QString& fileName);
    const TLetterLineModel& model() const;
    // The key of that caption; nil for an unknown one.
    TLetterModel* key(const QString& caption) const;

private:
    TLetterPanel m_panel;
    QHash<QString, TLetterModel*> m_keys;
};

} // namespace e2e
