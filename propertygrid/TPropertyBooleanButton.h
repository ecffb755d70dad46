#pragma once

#include "persistence/StandardTypes.h"
#include "propertygrid/TwoStateGlyphButton.h"

#include <QPixmap>

// Shows a Boolean as "Ja" or "Nein" (with a glyph when it has one) and writes the flipped value on
// every click.
class TPropertyBooleanButton : public TwoStateGlyphButton
{
    Q_OBJECT

public:
    explicit TPropertyBooleanButton(QWidget* parent = nullptr);

    void Bind(TKwProperty* property) override;
    void UpdatePropertyValue() override;
    virtual void Apply();
    virtual void UpdateGlyph();

    bool Checked() const
    {
        return m_checked;
    }
    void SetChecked(bool value);

    void SetCheckBitmap(const QPixmap& bitmap);
    void SetUncheckBitmap(const QPixmap& bitmap);
    QPixmap CheckBitmap;
    QPixmap UncheckBitmap;

    bool ApplyOnChange = true;
    QString CaptionFalse = QStringLiteral("Nein");
    QString CaptionTrue = QStringLiteral("Ja");
    TColor CheckColor;
    TColor UncheckColor;

protected:
    void clickedByUser() override;

private:
    bool m_checked = false;
};
