#pragma once

#include <QString>
#include <QStringList>

class TLetterLineModel;
class TOXLayoutOptionContainer;

namespace vexedit {

// What a layout just read holds that the editor keeps but cannot show or offer as it is: an aspect ratio
// below 0 (the options page takes none) and a margin above 10,000 pixels (the options page goes no
// further, and the keys have no room left). The values stay as the file has them, so that saving the
// layout again writes them back; the user is told once, in German, naming each value. After them come
// readerNotes: what the reader itself changed (a key's width below 1 raised to 1, as every program reads
// it), which saving writes as changed. Empty when there is nothing to say.
QString LoadedValueNotes(const TOXLayoutOptionContainer& options,
                         const TLetterLineModel& layout,
                         const QStringList& readerNotes);

} // namespace vexedit
