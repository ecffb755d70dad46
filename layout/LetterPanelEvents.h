#pragma once

#include "layout/LetterPanelBasic.h"

#include <QString>

#include <functional>

class QObject;
class TLetterModel;
class TLetterSpeedButton;

// Events of the panel. As on the rest of the layout library, each event has one handler; the sender
// is the panel, or the key button for the toggle events.
using TNotifyEvent = std::function<void(QObject* sender)>;
using TLetterClickEvent = std::function<void(QObject* sender, TLetterModel* letterModel, bool controlButton)>;
using TActionButtonClickEvent =
    std::function<void(QObject* sender, TLetterModel* letterModel, TLetterSpeedButton* button)>;
using TLetterSpeedButtonEvent = std::function<void(QObject* sender, TLetterSpeedButton* button)>;
using TLetterLayoutChangeLayout = std::function<void(QObject* sender, TLetterPanelStyle style)>;
using TGetStrProc = std::function<void(const QString& s)>;

// The events of a keyboard panel, in declaration order. The panel's users assign them on the panel;
// the parts of the panel that raise them (its clicks, key controls, styles and layout text) are given
// these, never the panel.
struct LetterPanelEvents
{
    TNotifyEvent OnLetterClick;
    TLetterClickEvent OnLetterNoneClick;
    TLetterClickEvent OnLetterClickEx;
    TLetterClickEvent OnLetterDoubleClickEx;
    TLetterClickEvent OnBeforeLetterClickEx;
    TLetterClickEvent OnToggleClick;
    TLetterClickEvent OnToggleActionClick;
    TNotifyEvent OnModeChanged;
    TNotifyEvent OnEnterClick;
    TNotifyEvent OnBackSpaceClick;
    TNotifyEvent OnTabClick;
    TActionButtonClickEvent OnActionButtonClick;
    TLetterSpeedButtonEvent OnCreateLetterButton;
    TLetterLayoutChangeLayout OnSetInternalLayout;
    TGetStrProc OnLoadExternalLayout;
    TGetStrProc OnSaveExternalLayout;
};
