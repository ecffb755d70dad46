#pragma once

#include "persistence/StandardTypes.h"

#include <QComboBox>

namespace vexedit {

// The colour list of the options page: the standard, extended and system colours by name, each with
// a swatch. A colour none of them is (one from the colour dialog or from a file) gets an entry of its own
// at the top, so the list always holds the layout's exact colour.
class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorBox(QWidget* parent = nullptr);

    TColor Selected() const;
    // Selects the colour (adding the custom entry when needed) without raising selectedChanged.
    void SetSelected(TColor color);

signals:
    // The user picked another entry.
    void selectedChanged(TColor color);

private:
    void addColor(TColor color, const QString& name);
    QIcon swatch(TColor color) const;
    bool hasCustomEntry() const;

    bool m_setting = false;
};

} // namespace vexedit
