#include "layout/ColorConversion.h"

#include <QPalette>

#include <array>
#include <cstdint>
#include <optional>

namespace {

struct SystemColorRole
{
    QPalette::ColorRole role;
    // Some system colours only exist as a colour group of a role (grey text is disabled text).
    std::optional<QPalette::ColorGroup> group;
};

// Index = the low byte of the system colour ($FF0000nn), in the order of the platform's colour indexes.
// clang-format off
constexpr std::array<std::optional<SystemColorRole>, 31> systemColorRoles = {{
    SystemColorRole{QPalette::Mid, {}},                        // 0  scroll bar track
    SystemColorRole{QPalette::Dark, {}},                       // 1  desktop background
    SystemColorRole{QPalette::Highlight, {}},                  // 2  active caption
    SystemColorRole{QPalette::Mid, {}},                        // 3  inactive caption
    SystemColorRole{QPalette::Window, {}},                     // 4  menu
    SystemColorRole{QPalette::Base, {}},                       // 5  clWindow
    SystemColorRole{QPalette::Shadow, {}},                     // 6  window frame
    SystemColorRole{QPalette::WindowText, {}},                 // 7  menu text
    SystemColorRole{QPalette::WindowText, {}},                 // 8  clWindowText
    SystemColorRole{QPalette::HighlightedText, {}},            // 9  caption text
    SystemColorRole{QPalette::Button, {}},                     // 10 active border
    SystemColorRole{QPalette::Button, {}},                     // 11 inactive border
    SystemColorRole{QPalette::Dark, {}},                       // 12 application workspace
    SystemColorRole{QPalette::Highlight, {}},                  // 13 clHighlight
    SystemColorRole{QPalette::HighlightedText, {}},            // 14 highlighted text
    SystemColorRole{QPalette::Button, {}},                     // 15 clBtnFace
    SystemColorRole{QPalette::Dark, {}},                       // 16 clBtnShadow
    SystemColorRole{QPalette::Text, QPalette::Disabled},       // 17 clGrayText
    SystemColorRole{QPalette::ButtonText, {}},                 // 18 clBtnText
    SystemColorRole{QPalette::Midlight, {}},                   // 19 inactive caption text
    SystemColorRole{QPalette::Light, {}},                      // 20 clBtnHighlight
    SystemColorRole{QPalette::Shadow, {}},                     // 21 cl3DDkShadow
    SystemColorRole{QPalette::Midlight, {}},                   // 22 cl3DLight
    SystemColorRole{QPalette::ToolTipText, {}},                // 23 info text
    SystemColorRole{QPalette::ToolTipBase, {}},                // 24 info background
    std::nullopt,                                              // 25 (no colour has this index)
    SystemColorRole{QPalette::Link, {}},                       // 26 hot light
    SystemColorRole{QPalette::Highlight, {}},                  // 27 gradient of the active caption
    SystemColorRole{QPalette::Mid, {}},                        // 28 gradient of the inactive caption
    SystemColorRole{QPalette::Highlight, {}},                  // 29 menu highlight
    SystemColorRole{QPalette::Window, {}},                     // 30 menu bar
}};
// clang-format on

} // namespace

QColor colorFromTColor(TColor color, const QPalette& palette)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = value & 0x00FFFFFFu;
        if (index >= systemColorRoles.size() || !systemColorRoles[index])
            return QColor(Qt::black);
        const SystemColorRole& entry = *systemColorRoles[index];
        return entry.group ? palette.color(*entry.group, entry.role) : palette.color(entry.role);
    }
    return QColor(static_cast<int>(value & 0xFFu),
                  static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

TColor tColorFromQColor(const QColor& color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    const QRgb rgb = color.rgb();
    return static_cast<TColor>(static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8)
                               | (static_cast<std::uint32_t>(qBlue(rgb)) << 16));
}
