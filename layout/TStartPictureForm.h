#pragma once

#include "layout/TMainResourceForm.h"

class QLabel;

// The splash window: a borderless window that stays on top and shows one picture over its whole
// client area (form description TStartPictureForm.ui). It never takes the focus, so a program starting
// behind it keeps its keyboard input. Clicks pass through it to the window beneath; a click on the
// picture, or anywhere in the program while it shows, hides it.
class TStartPictureForm : public TMainResourceForm
{
    Q_OBJECT

public:
    explicit TStartPictureForm(QWidget* owner = nullptr);
    ~TStartPictureForm() override;

    // The picture's image, found once the form was read; nil before.
    QLabel* Image() const
    {
        return m_image;
    }

public Q_SLOTS:
    // Hides the window at once.
    void ImageClick();

protected:
    void Loaded() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_image = nullptr;
};

// The form description of TStartPictureForm (for the registry of FormResources.cpp).
void ReadStartPictureFormDescription(TMainResourceForm& form);
