#pragma once

// Helpers the editor's tests share: a main window on fake dialogs with its settings in a temporary
// folder, and a layout written and read as text ("a b|c": rows split by "|", keys by blanks, each key
// by its caption).
#include "editor/DocumentCycle.h"
#include "editor/EditingCommands.h"
#include "editor/EditorDialogsFake.h"
#include "editor/TMainForm.h"
#include "editor/dialogs/TKeyStructureForm.h"
#include "editor/inspector/TKeyInspectorForm.h"
#include "layout/LayoutText.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterPanel.h"
#include "propertygrid/TPropertyGrid.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace vexedit;

struct EditorUnderTest
{
    QTemporaryDir dir;
    EditorDialogsFake dialogs;
    std::unique_ptr<TMainForm> form;

    explicit EditorUnderTest(const QStringList& arguments = {})
    {
        form = std::make_unique<TMainForm>(dialogs, arguments);
        form->ShowSplash = false;
        form->SettingsFile = dir.filePath(QStringLiteral("KwOrvexFormwright.ini"));
    }

    TLetterLineModel& lines() const
    {
        return *form->LetterPanel1()->LetterLineModel();
    }
    QString path(const QString& name) const
    {
        return dir.filePath(name);
    }
};

// What the window's two status bars show: the outcome of the last command, and the document's name
// with its hint.
inline QString mainStatusText(const TMainForm& form)
{
    return form.findChild<QLabel*>(QStringLiteral("MainStatusLabel"))->text();
}
inline QString fileStatusText(const TMainForm& form)
{
    return form.findChild<QLabel*>(QStringLiteral("FileStatusLabel"))->text();
}
inline QString fileStatusHint(const TMainForm& form)
{
    return form.findChild<QStatusBar*>(QStringLiteral("FileStatusBar"))->toolTip();
}

// Makes the window the active one; false when it does not become so.
inline bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] {
        return window->isActiveWindow();
    });
}

// The editor control of a property's row in the key inspector (or of the row offset rows below it);
// nil when the grid shows no such row.
inline QWidget* inspectorRowControl(TKeyInspectorForm& inspector, const QString& property, int offset = 0)
{
    TPropertyGrid& grid = *inspector.KeyInspector();
    for (int r = 0; r < grid.RowCount(); ++r) {
        if (grid.GetRowProperty(r) && grid.GetRowProperty(r)->GetPropertyName() == property)
            return grid.GetCellControl(1, r + offset);
    }
    return nullptr;
}

// A character typed on the window, as the keyboard hands it over (any character, not only ASCII).
inline void typeInto(TMainForm& form, const QString& text)
{
    QTest::sendKeyEvent(QTest::Click, &form, Qt::Key_unknown, text, Qt::NoModifier);
}

inline QString describeLayout(const TLetterLineModel& lines)
{
    QStringList rows;
    for (int r = 0; r < lines.LineCount(); ++r) {
        QStringList keys;
        for (int i = 0; i < lines.LetterCount(r); ++i)
            keys << QString::fromLatin1(lines.GetLetter(r, i)->Caption.c_str());
        rows << keys.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
}

// Replaces the panel's rows by the described ones (an empty text: no rows).
inline void setLayout(TLetterPanel& panel, const QString& text)
{
    TLetterLineModel& lines = *panel.LetterLineModel();
    panel.ClearLetterButtons();
    while (lines.LineCount() > 0)
        lines.DeleteColumn(0);
    if (!text.isEmpty()) {
        for (const QString& row : text.split(QLatin1Char('|'))) {
            const int r = lines.AddLine();
            for (const QString& caption : row.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                auto key = std::make_unique<TLetterModel>();
                key->Caption = caption.toStdString();
                key->LetterValue = caption.toLower().toStdString();
                key->Lines = &lines;
                lines.AddLetter(r, std::move(key));
            }
        }
    }
    panel.RebuildLetterButtons();
}

inline TLetterModel* findKey(const TLetterLineModel& lines, const QString& caption)
{
    for (int r = 0; r < lines.LineCount(); ++r) {
        for (int i = 0; i < lines.LetterCount(r); ++i) {
            if (QString::fromLatin1(lines.GetLetter(r, i)->Caption.c_str()) == caption)
                return lines.GetLetter(r, i);
        }
    }
    return nullptr;
}

// A layout file as the layout library writes it: the fixture read and written again. (The generated
// built-in layout files differ from the writer's output in the blanks between blocks.)
inline bool writeLibraryCopy(const QString& fixture, const QString& target)
{
    TLetterLineModel lines;
    TOXLayoutOptionContainer options;
    return LoadLayoutFile(fixture, options, lines) && SaveLayoutFile(target, options, lines);
}
