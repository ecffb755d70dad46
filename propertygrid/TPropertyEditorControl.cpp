#include "propertygrid/TPropertyEditorControl.h"

#include <exception>

bool TPropertyEditorControl::TryWrite(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        Refuse(QString::fromUtf8(e.what()));
        return false;
    }
}

void TPropertyEditorControl::Refuse(const QString& message)
{
    if (OnInputRefused) {
        const auto handler = OnInputRefused;
        handler(message);
    }
}
