#pragma once

#include "layout/LetterPanelEvents.h"

#include <QString>

#include <memory>

class LetterPanelOptions;
class PanelKeyControls;
class PanelStyles;
class TClassSaveStream;
class TLetterLineModel;

// A keyboard panel's layout as layout text (the line-model block, no option block): written from the
// panel's one layout with the panel's options, read into it through the model's layout text, with the
// options taken over and the key controls rebuilt; the load and save events follow.
//
// None of these raises: each reports success. A failed read leaves the panel's layout, options and
// controls as they were; a failed save tells why in error (when given; for a file with its name). The
// load and save events run after the work is done, and what their handlers throw does not undo it.
class PanelLayoutText
{
public:
    PanelLayoutText(TLetterLineModel& model,
                    PanelKeyControls& controls,
                    LetterPanelOptions& options,
                    PanelStyles& styles,
                    const LetterPanelEvents& events);

    bool SaveLayoutToStream(TClassSaveStream& stream, QString* error = nullptr);
    // A layout read from a stream is no built-in one: the Style becomes lpsOwner.
    bool LoadLayoutFromStream(TClassSaveStream& stream);
    bool LoadLayoutFromFile(const QString& fileName);
    bool SaveLayoutToFile(const QString& fileName, QString* error = nullptr);

private:
    void installLayout(std::unique_ptr<TLetterLineModel> model);
    // Runs a load or save event: what its handler throws is logged, the load or save stays done.
    void raiseFileEvent(const TGetStrProc& event, const QString& fileName, const char* which);

    TLetterLineModel& m_model;
    PanelKeyControls& m_controls;
    LetterPanelOptions& m_options;
    PanelStyles& m_styles;
    const LetterPanelEvents& m_events;
};
