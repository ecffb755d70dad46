#pragma once

#include "persistence/AnsiString.h"

#include <QEvent>

#include <cstdint>

// The layout command, always posted to the keyboard window (never sent): a built-in style, a layout
// text, a listed layout, a layout file, or the last layout again. It carries its own copy of the text,
// so the poster need not keep it alive.
class TLayoutCommandEvent : public QEvent
{
public:
    // The number of the layout command message of the keyboard window (WM_APP + 1).
    static constexpr int Number = 32769;

    enum Command : std::uint16_t
    {
        SetStyle = 1,   // argument: a TLetterPanelStyle value
        LoadText = 2,   // text: a layout text, not remembered
        LoadListed = 3, // argument: list index; text: that entry's layout text, remembered
        LoadFile = 4,   // text: a file name
        ReloadRemembered = 5,
    };

    TLayoutCommandEvent(std::uint16_t command, std::uint16_t argument, AnsiString text)
        : QEvent(type())
        , Command(command)
        , Argument(argument)
        , Text(std::move(text))
    {}

    static QEvent::Type type()
    {
        return static_cast<QEvent::Type>(Number);
    }

    std::uint16_t Command;
    std::uint16_t Argument;
    AnsiString Text;
};
