/*
 * Carries out the commands that change a key's look or contents. Every command except
 * SelectAllLetterFont works on the key EditingCommands reports as active, and returns at once when
 * there is none. The dialogs come from EditorDialogs; a cancelled dialog returns before any member
 * or key is touched, and each choice ends in changed(). A new picture or a layout file is first
 * tried against LayoutFitsInAFile. A refusal shows a message through the dialogs and leaves the
 * key as it was.
 */
#include "editor/KeyAppearanceCommands.h"

#include "editor/EditingCommands.h"
#include "editor/EditorDialogs.h"
#include "layout/ColorConversion.h"
#include "layout/LayoutText.h"
#include "layout/LetterFactory.h"
#include "layout/TLetterPanel.h"
#include "persistence/NamedFile.h"
#include "persistence/TClassSaveStream.h"

#include <QFileInfo>

namespace vexedit {

namespace {

// Why the layout cannot take what was chosen: with it, its file would be longer than any reader takes.
QString tooLargeForALayout(std::int64_t size)
{
    // size is what LayoutFitsInAFile reported for the layout with the new content. Both it and
    // TClassSaveStream::MaxFileSize go into the sentence through NamedFile::megabytes.
    return QStringLiteral("Damit wäre das Layout %1 groß; eine Layoutdatei darf höchstens %2 haben.")
        .arg(NamedFile::megabytes(size), NamedFile::megabytes(TClassSaveStream::MaxFileSize));
}

} // namespace

// Nothing here deletes the panel, the editing commands, the dialogs or the parent widget, so they
// must outlive these commands.
KeyAppearanceCommands::KeyAppearanceCommands(TLetterPanel& panel,
                                             EditingCommands& editing,
                                             EditorDialogs& dialogs,
                                             QWidget* dialogParent)
    : m_panel(panel)
    , m_editing(editing)
    , m_dialogs(dialogs)
    , m_dialogParent(dialogParent)
{}

void KeyAppearanceCommands::changed()
{
    // The buttons are rebuilt from the models before onModified runs, so whatever it starts
    // already sees the new look on the panel.
    m_panel.RebuildLetterButtons();
    // onModified may have no target; calling an empty std::function would throw
    // std::bad_function_call.
    if (onModified)
        onModified();
}

void KeyAppearanceCommands::SelectColor()
{
    // Both colour commands share m_lastColor, so the letter colour dialog opens on the background
    // colour last chosen, and the other way round.
    chooseColorFor(&TLetterModel::Color);
}

void KeyAppearanceCommands::SelectLetterColor()
{
    chooseColorFor(&TLetterModel::LetterColor);
}

void KeyAppearanceCommands::chooseColorFor(TColor TLetterModel::*field)
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    // The dialog opens on the last colour chosen here (white at first), not on the key's own
    // colour. An empty result means the user cancelled.
    const auto color = m_dialogs.chooseColor(m_dialogParent, m_lastColor);
    if (!color)
        return;
    // Remembered only once a colour has been chosen, so a cancelled dialog keeps the previous
    // start colour.
    m_lastColor = *color;
    // The pointer to member picks Color or LetterColor; the QColor is converted to the key's
    // TColor.
    key->*field = tColorFromQColor(*color);
    changed();
}

void KeyAppearanceCommands::SetStandardColors()
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    // No dialog is involved, so m_lastColor stays as it was.
    key->Color = clBtnFace;
    key->LetterColor = clBlack;
    changed();
}

void KeyAppearanceCommands::SelectLetterFont()
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    // The one-key and the all-keys font dialogs remember separate fonts, so neither one changes
    // where the other starts.
    const auto font = m_dialogs.chooseFont(m_dialogParent, m_lastLetterFont);
    if (!font)
        return;
    m_lastLetterFont = *font;
    // A LetterFactory made for this call carries the font onto the key, and it ends with the call.
    LetterFactory factory;
    factory.SetFont(*font);
    factory.ApplyFont(*key);
    changed();
}

void KeyAppearanceCommands::SelectAllLetterFont()
{
    // Needs no active key: the font goes to the panel's keys through ApplyFontToLetters.
    const auto font = m_dialogs.chooseFont(m_dialogParent, m_lastAllLettersFont);
    if (!font)
        return;
    m_lastAllLettersFont = *font;
    m_panel.ApplyFontToLetters(&*font);
    changed();
}

void KeyAppearanceCommands::OpenExternalPicture()
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    FileDialogRequest request;
    // "Alle Dateien" lets any file through; the check after reading is what decides whether it is
    // a bitmap.
    request.filters = QStringList{QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Alle Dateien (*)")};
    const QString fileName = m_dialogs.openFileName(m_dialogParent, request);
    if (fileName.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    auto picture = std::make_unique<TBitmap>();
    // From here on, reason is the only failure signal. readAll is given &reason for its own
    // failures. A file that was read but does not load as a bitmap, or loads as an empty one, gets
    // the "keine Windows-Bitmap" text.
    if (NamedFile::readAll(fileName, MaxPictureFileSize, bytes, &reason)
        && (!picture->LoadFromBytes(bytes) || picture->Empty()))
        reason = QStringLiteral("%1 ist keine Windows-Bitmap").arg(QFileInfo(fileName).fileName());
    // reason is captured by reference, so refuse shows whatever reason holds at the moment it is
    // called, including the size text set below.
    const auto refuse = [&] {
        m_dialogs.showMessage(m_dialogParent, QStringLiteral("Bild konnte nicht geladen werden.\n<%1>").arg(reason));
    };
    // A picture that did not load leaves the key as it was.
    if (!reason.isEmpty())
        return refuse();
    // The index goes first: leaving a built-in picture drops the picture rendered from it. The key
    // takes the picture on trial: a layout its file could no longer hold gets its old picture back.
    const std::int32_t oldIndex = key->InternalGlyphIndex;
    // The old picture is taken out and held here, so that a layout which no longer fits can get it
    // back.
    std::unique_ptr<TBitmap> oldPicture = key->TakeLetterGlyph();
    key->SetInternalGlyphIndex(-1);
    key->SetLetterGlyph(std::move(picture));
    std::int64_t size = 0;
    // A key with no Lines belongs to no layout, so nothing is measured and the picture stays. size
    // is filled only by the check.
    if (key->Lines && !LayoutFitsInAFile(*key->Lines, &size)) {
        key->SetLetterGlyph(std::move(oldPicture));
        // This undoes the trial in reverse order: the old picture first, then the old index
        // written straight back.
        key->InternalGlyphIndex = oldIndex;
        reason = tooLargeForALayout(size);
        return refuse();
    }
    // The old picture still held in oldPicture is destroyed when the function returns.
    changed();
}

void KeyAppearanceCommands::ClearPicture()
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    key->SetLetterGlyph(nullptr);
    key->SetInternalGlyphIndex(-1);
    changed();
}

void KeyAppearanceCommands::GetBuiltInLayoutKey()
{
    TLetterModel* key = m_editing.ActiveLetter();
    if (!key)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Layoutdatei öffnen");
    request.filters = QStringList{QStringLiteral("OX-Layout Dateien (*.vxl)"), QStringLiteral("Alle Dateien (*)")};
    request.defaultSuffix = QStringLiteral("vxl");
    const QString fileName = m_dialogs.openFileName(m_dialogParent, request);
    if (fileName.isEmpty())
        return;
    QByteArray bytes;
    QString reason;
    // More than MaxFileSize is refused while reading, since a file that size could not be a layout
    // anyway.
    if (!NamedFile::readAll(fileName, TClassSaveStream::MaxFileSize, bytes, &reason)) {
        m_dialogs.showMessage(m_dialogParent,
                              QStringLiteral("Die Datei \"%1\" konnte nicht gelesen werden:\n%2")
                                  .arg(QFileInfo(fileName).fileName(), reason));
        return;
    }
    // The layout text travels in the key: its lines, each ended by CR LF whatever the file used.
    AnsiString text;
    // Each piece is copied, so its trailing CR can be chopped. Example: "a\r\nb\n" splits into
    // "a\r", "b" and "". This gives "a\r\nb\r\n\r\n", and the step below trims it to "a\r\nb\r\n".
    // An empty file gives a single "\r\n".
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        text.append(line.constData(), static_cast<std::size_t>(line.size()));
        text.append("\r\n");
    }
    // A text ended by a line break has no empty last line.
    if (bytes.endsWith('\n'))
        text.resize(text.size() - 2);
    // Tried on the key first: a layout its file could no longer hold keeps the key as it was.
    std::int64_t size = 0;
    if (key->Lines) {
        // Only LetterValue is swapped in for the measurement, and it is put back before the
        // decision. The key's type and names change only after the text has been accepted.
        const AnsiString before = std::exchange(key->LetterValue, text);
        const bool fits = LayoutFitsInAFile(*key->Lines, &size);
        key->LetterValue = before;
        if (!fits) {
            m_dialogs.showMessage(m_dialogParent,
                                  QStringLiteral("Die Datei \"%1\" wird nicht übernommen:\n%2")
                                      .arg(QFileInfo(fileName).fileName(), tooLargeForALayout(size)));
            return;
        }
    }
    // The four fields are set together only after the size check passes, so a refused file leaves
    // LetterType, ActionName and ShiftValue as they were.
    key->LetterValue = text;
    key->LetterType = ltInternalAction;
    key->ActionName = "changelayoutaction";
    key->ShiftValue = "builtin";
    changed();
}

} // namespace vexedit
