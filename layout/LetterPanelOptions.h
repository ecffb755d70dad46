#pragma once

#include "persistence/StandardTypes.h"

#include <Qt>

#include <cstdint>

class TImageList;
class TLetterLineModel;

// What a keyboard panel's key controls and new keys take from the panel: its copies of the layout's
// options (written with the layout, taken over from a layout read) and its own settings for the key
// buttons. The panel's users set them on the panel; the panel's parts are given these, never the panel.
class LetterPanelOptions
{
public:
    virtual ~LetterPanelOptions() = default;

    bool AutoFill = true;
    bool AutoUpperCaption = false;
    bool Transparent = true;
    bool UniCode = false;
    std::int32_t MarginLeft = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginWidth = 0;
    std::int32_t MarginHeight = 0;

    TColor ActiveColorToggle() const
    {
        return m_activeColorToggle;
    }
    void SetActiveColorToggle(TColor color)
    {
        m_activeColorToggle = color;
    }
    TColor ActiveColorToggleAction() const
    {
        return m_activeColorToggleAction;
    }
    void SetActiveColorToggleAction(TColor color)
    {
        m_activeColorToggleAction = color;
    }
    Qt::MouseButtons ClickButtons() const
    {
        return m_clickButtons;
    }
    void SetClickButtons(Qt::MouseButtons buttons)
    {
        m_clickButtons = buttons;
    }
    const TImageList* ImageList16() const
    {
        return m_imageList16;
    }
    void SetImageList16(const TImageList* list)
    {
        m_imageList16 = list;
    }
    const TImageList* ImageList32() const
    {
        return m_imageList32;
    }
    void SetImageList32(const TImageList* list)
    {
        m_imageList32 = list;
    }
    // The panel's colour (the layout's background colour).
    TColor Color() const
    {
        return m_color;
    }
    // Stores and repaints the panel.
    void SetColor(TColor color);

    // Copies the nine options written with the layout into the model (before it is saved).
    void copyOptionsTo(TLetterLineModel& model) const;
    // The panel's own copy of the layout options set from a model (after a layout was read, or its
    // options were edited).
    void takeOptionsFrom(const TLetterLineModel& model);

protected:
    // The panel's colour changed: the panel repaints.
    virtual void colorChanged()
    {}

private:
    TColor m_activeColorToggle = 11801620;
    TColor m_activeColorToggleAction = 0x008000;
    Qt::MouseButtons m_clickButtons = Qt::LeftButton;
    const TImageList* m_imageList16 = nullptr;
    const TImageList* m_imageList32 = nullptr;
    TColor m_color = clBtnFace;
};
