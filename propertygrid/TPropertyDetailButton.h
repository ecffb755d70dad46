#pragma once

#include "persistence/StandardTypes.h"
#include "propertygrid/TwoStateGlyphButton.h"

#include <QPixmap>

#include <functional>

class TPropertyDetailButton;
using TPropertyBooleanChange = std::function<void(TPropertyDetailButton* sender, bool value, TKwProperty* property)>;

// Opens and closes the sub-object of a set or object property; reports each change of Opened. It
// never reads or writes the property itself.
class TPropertyDetailButton : public TwoStateGlyphButton
{
    Q_OBJECT

public:
    explicit TPropertyDetailButton(QWidget* parent = nullptr);

    // Only stores the reference: the grid sets the caption.
    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    virtual void UpdateGlyph();

    bool Opened() const
    {
        return m_opened;
    }
    void SetOpened(bool value);

    void SetOpenBitmap(const QPixmap& bitmap);
    void SetCloseBitmap(const QPixmap& bitmap);
    QPixmap OpenBitmap;
    QPixmap CloseBitmap;
    TColor OpenColor = 0;
    TColor CloseColor;
    TPropertyBooleanChange OnOpenedChange;

protected:
    bool event(QEvent* event) override;
    void clickedByUser() override;

private:
    bool m_opened = false;
};
