#include "keyboard/windows/ShowBeforeChildren.h"

#include <QLayout>
#include <QList>
#include <QPointer>
#include <QWidget>

void ShowBeforeChildren(QWidget& window)
{
    QList<QPointer<QWidget>> children;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A child hidden on purpose stays hidden.
        if (child->isWindow() || child->isHidden())
            continue;
        child->hide();
        children.append(child);
    }
    window.show();
    QMetaObject::invokeMethod(
        &window,
        [&window, children] {
            for (const QPointer<QWidget>& child : children) {
                if (child)
                    child->show();
            }
            // The children take their places now, before anything is painted or clicked.
            if (window.layout())
                window.layout()->activate();
        },
        Qt::QueuedConnection);
}
