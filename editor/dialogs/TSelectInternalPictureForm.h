#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class TImageList;
class TKwSpeedButton;
class TLetterModel;

namespace vexedit {

// "Internes Bild wählen": picks a built-in key picture (a size and an entry of the list of that size)
// with a preview. Created once and reused; the key and both picture lists are given on each opening and
// belong to the caller. The dialog never writes the key: the caller applies the choice (ApplyChoice).
class TSelectInternalPictureForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectInternalPictureForm(QWidget* parent = nullptr);
    ~TSelectInternalPictureForm() override;

    // Shows the dialog modally for key (may be nil); true when it was left with "Übernehmen".
    bool Execute(const TLetterModel* key, const TImageList* smallImages, const TImageList* bigImages);
    // The selected entry (the picture's index in its list); -1 when none is selected.
    int GetPictureIndex() const;
    // 1 for "16 x 16", 2 for "32 x 32", 0 when neither is down.
    int GetPictureSize() const;

    // What the editor does with a True result: the index becomes the key's InternalGlyphIndex (-1 drops
    // the built-in picture and its rendering), size 1 makes it a 16-pixel and 2 a 32-pixel picture, 0
    // leaves the size.
    static void ApplyChoice(TLetterModel& key, int pictureIndex, int pictureSize);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TImageList* currentImages() const;
    void FillPictureList();
    void updatePreview();
    void sizeButtonClicked();

    QListWidget* m_list = nullptr;
    TKwSpeedButton* m_smallButton = nullptr;
    TKwSpeedButton* m_bigButton = nullptr;
    QLabel* m_preview = nullptr;
    const TLetterModel* m_key = nullptr;
    const TImageList* m_smallImages = nullptr;
    const TImageList* m_bigImages = nullptr;
    bool m_accepted = false;
};

} // namespace vexedit
