#pragma once

// Layout text of whole layouts, on the model alone: the line-model block (the layout's options and its
// rows of keys), the option block before it, and the whole layout read from and written to streams and
// files. The panel's loaders and savers are built on these.
//
// Reading parses into fresh objects: a failed read changes nothing it was given. Entries missing from
// a text keep the values the layout or options had. Saving a file is atomic: a failed save leaves an
// existing file as it was.
#include "layout/TLetterLineModel.h"
#include "layout/TOXLayoutOptionContainer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TClassSaveStream;

// Writes the line-model block: the layout's options, then one row list per row. The writer's
// exceptions (an unwritable value, a stream error) pass through.
void WriteLetterLineModel(TClassSaveStream& stream, const TLetterLineModel& layout);
// Reads one line-model block into a new layout whose options start as those of defaults. False, and
// result untouched, when no complete block follows; the reader's exceptions pass through. A key read
// with a WidthScale below 1 (or none) is given 1, and a key code outside 0..255 that the key keeps (of a
// key-code key) keeps its low byte; the stream's Notes then say so.
bool ReadLetterLineModel(TClassSaveStream& stream,
                         const TLetterLineModel& defaults,
                         std::unique_ptr<TLetterLineModel>& result);
// Reads the option block when the text goes on with one. A text without it is a layout alone: the
// options go back to their defaults and the stream stays where it was. False, options untouched, for
// a damaged block; the reader's exceptions pass through.
bool ReadLayoutOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options);

// The whole layout: option block, then line-model block. None of these raises. A failed load leaves
// options and layout as they were and adds what stopped the reader to the stream's errors; a failed
// save tells why in error (when given).
bool LoadLayoutWithOptions(TClassSaveStream& stream, TOXLayoutOptionContainer& options, TLetterLineModel& layout);
bool SaveLayoutWithOptions(TClassSaveStream& stream,
                           const TOXLayoutOptionContainer& options,
                           const TLetterLineModel& layout,
                           QString* error = nullptr);
// errors (when given) receives the reader's complaints when the load fails, each with its line
// ("Zeile 5: …", TClassSaveStream::Complaints), error the reason of a failed save with the file's name.
bool LoadLayoutFile(const QString& fileName,
                    TOXLayoutOptionContainer& options,
                    TLetterLineModel& layout,
                    QStringList* errors = nullptr);
bool SaveLayoutFile(const QString& fileName,
                    const TOXLayoutOptionContainer& options,
                    const TLetterLineModel& layout,
                    QString* error = nullptr);

// Whether the layout, written whole behind an option block, stays within what the reader takes
// (TClassSaveStream::MaxFileSize); size (when given) receives the length of that text, 0 when a value
// cannot be written. The editor asks before it takes a picture or a layout text into a key, so that
// it refuses what the save would refuse later.
bool LayoutFitsInAFile(const TLetterLineModel& layout, std::int64_t* size = nullptr);

// The file handling shared by every layout file loader and saver. ReadLayoutFile opens the file and
// hands it to read; when that fails, errors (when given) receives the reader's complaints with their
// lines, or where it could read no further, or why the file did not open; when it succeeds, notes
// (when given) receives what the reader changed of what the file holds (the stream's Notes).
// WriteLayoutFile lets write fill an in-memory text (false with a reason when it cannot) and replaces
// the file by it atomically; on failure error (when given) names the file and the reason; a text
// longer than the reader takes is not written. Neither raises.
bool ReadLayoutFile(const QString& fileName,
                    QStringList* errors,
                    const std::function<bool(TClassSaveStream& stream)>& read,
                    QStringList* notes = nullptr);
bool WriteLayoutFile(const QString& fileName,
                     QString* error,
                     const std::function<bool(TClassSaveStream& stream, QString* why)>& write);
