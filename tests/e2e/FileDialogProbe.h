#pragma once

// Reads what a program's Qt file dialog shows in its detail view, from outside: a real click on a cell
// of the first row makes it the view's current cell, and Control+C puts that cell's text on the
// clipboard, which this process asks its owner for. Where the cells lie comes from a twin of the dialog in this
// process, never put on the screen, at the size of the program's.
#include "E2eHarness.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

namespace e2e {

class FileDialogProbe
{
public:
    // twin: made like the program's dialog (title, folder, filters, options); program: its window.
    FileDialogProbe(const XConnection& x, XWindow program, QFileDialog& twin)
        : m_x(x)
        , m_program(program)
        , m_twin(twin)
    {
        m_twin.setAttribute(Qt::WA_DontShowOnScreen);
        // A dialog being shown asks for the focus: the twin must not take it from the program.
        m_twin.setAttribute(Qt::WA_ShowWithoutActivating);
        m_twin.setViewMode(QFileDialog::Detail);
        m_twin.show();
        m_twin.resize(x.geometry(program).size());
    }

    // The text of the first row's cell in that column (1 the size, 3 the date); empty when it could not
    // be read.
    QString firstRowText(int column)
    {
        auto* view = m_twin.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* model = m_twin.findChild<QFileSystemModel*>();
        if (!view || !model)
            return QString();
        // The twin's folder read, so that its first row has its height.
        if (!QTest::qWaitFor(
                [&] {
                    return view->model()->rowCount(view->rootIndex()) > 0;
                },
                10000))
            return QString();
        QCoreApplication::sendPostedEvents();
        const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
        const QRect row = view->visualRect(first);
        QHeaderView* header = view->header();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        const QPoint inDialog = view->viewport()->mapTo(&m_twin, QPoint(x, row.center().y()));

        const QPoint screenPos = m_x.geometry(m_program).topLeft() + inDialog;
        const QString before = m_x.clipboardText();
        m_x.movePointer(screenPos);
        if (!m_x.ping(m_program))
            return QString();
        m_x.click(screenPos);
        if (!m_x.waitUntilPointerFree() || !m_x.ping(m_program))
            return QString();
        constexpr unsigned long kControl = 0xffe3;
        constexpr unsigned long kLetterC = 0x63;
        if (!m_x.tapKeysymWith(kControl, kLetterC) || !m_x.ping(m_program))
            return QString();
        // The same text as before may be the answer as well (the same cell read again).
        QString text;
        (void)QTest::qWaitFor(
            [&] {
                text = m_x.clipboardText();
                return !text.isEmpty() && text != before;
            },
            3000);
        return text;
    }

    // The first row's cell read until it shows expected (the program's dialog reads its folder on a
    // thread of its own) or the time is up; what it showed last.
    QString firstRowTextOnceItIs(int column, const QString& expected, int timeoutMs = 15000)
    {
        QString shown;
        (void)QTest::qWaitFor(
            [&] {
                shown = firstRowText(column);
                return shown == expected;
            },
            timeoutMs);
        return shown;
    }

private:
    const XConnection& m_x;
    XWindow m_program;
    QFileDialog& m_twin;
};

} // namespace e2e
