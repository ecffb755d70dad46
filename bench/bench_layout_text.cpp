// Throughput of the layout model's text writer and reader on a large layout: writes a layout of
// ~10,000 keys (option block and line model, as the programs save it) into an in-memory text and into
// a file, reads both back with the model's whole-layout loader, and prints MB/s and keys/s for each.
//
//   bench_layout_text [--rows N] [--keys N] [--repeat R]
#include "BenchUsage.h"

#include "layout/LayoutText.h"
#include "layout/LetterFactory.h"

#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace subject {

// One layout: the option container and the line model with its rows of keys.
struct Layout
{
    TOXLayoutOptionContainer options;
    TLetterLineModel model;
};

std::unique_ptr<Layout> build(int rows, int keysPerRow)
{
    auto layout = std::make_unique<Layout>();
    // The aspect ratio is the one option set away from its default, so the option block carries at
    // least one non-default value.
    layout->options.AspectRatio = 2.75f;
    LetterFactory factory;
    factory.FontName = "Sans Serif";
    factory.FontSize = 10;
    factory.Lines = &layout->model;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        const int row = layout->model.AddLine();
        for (int k = 0; k < keysPerRow; ++k, ++n) {
            // n counts keys across all rows, so letters run on from row to row instead of
            // restarting; with 100 keys a row, the first key of row 1 is n=100, which gives 'w'.
            const char letter = static_cast<char>('a' + n % 26);
            const std::string plain(1, letter);
            // The second caption is the same letter in upper case, for example 'w' gives "W".
            auto key = factory.CreateLetter(plain, std::string(1, static_cast<char>(letter - 'a' + 'A')), "", "");
            // Every seventh key gets a caption with an apostrophe, and each other key gets a
            // three-byte string whose bytes are all above 0x7F.
            key->AltRCaption = n % 7 == 0 ? "it's" : "\xE4\xF6\xFC";
            key->ControlCaption = "Strg+" + plain;
            // n % 10 makes a tenth of the keys Unicode keys with a multi-code caption, a tenth
            // five-wide spaces and a tenth key-code-only keys; the other seven tenths keep the
            // factory's type.
            switch (n % 10) {
            case 0:
                key->LetterType = ltUniCodeKey;
                key->Caption = "$0041;$00E4;$20AC";
                break;
            case 1:
                key->LetterType = ltSpace;
                key->WidthScale = 5;
                break;
            case 2:
                key->LetterType = ltKeyCodeOnly;
                // The cast keeps n modulo 256, so n=1002 (1002 % 10 == 2) gets key code 234.
                key->SetVirtualKeyCode(static_cast<std::uint8_t>(n));
                break;
            default:
                break;
            }
            key->LetterFontStyle = static_cast<TFontStyles>(n % 16);
            key->LetterColor = n * 4099;
            // One key in a hundred gets a 16x16 glyph, so bitmap data also passes through the
            // writer; its colour comes from n multiplied in unsigned arithmetic, which wraps
            // modulo 2^32.
            if (n % 100 == 0) {
                QImage image(16, 16, QImage::Format_RGB32);
                image.fill(QColor::fromRgb(static_cast<QRgb>(n * 2654435761u)));
                auto glyph = std::make_unique<TBitmap>();
                glyph->Assign(image);
                key->SetLetterGlyph(std::move(glyph));
            }
            layout->model.AddLetter(row, std::move(key));
        }
    }
    return layout;
}

bool save(TClassSaveStream& stream, const Layout& layout)
{
    return SaveLayoutWithOptions(stream, layout.options, layout.model);
}

bool load(TClassSaveStream& stream, Layout& layout)
{
    return LoadLayoutWithOptions(stream, layout.options, layout.model);
}

// Sums the keys over every line; main compares this count for the built layout with the counts
// after reading.
std::size_t keyCount(const Layout& layout)
{
    std::size_t n = 0;
    for (int r = 0; r < layout.model.LineCount(); ++r)
        n += static_cast<std::size_t>(layout.model.LetterCount(r));
    return n;
}

} // namespace subject

namespace {

// Best time of `repeat` runs, in seconds.
double best(int repeat, const std::function<void()>& step)
{
    // The start value is larger than any run's time, so the first run always replaces it.
    double fastest = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        fastest = std::min(fastest, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

// MB/s is bytes / 1e6 / seconds, for example 2,000,000 bytes in 0.01 s gives 200 MB/s.
void report(const char* what, double seconds, std::size_t bytes, std::size_t keys)
{
    std::printf("%-28s %9.1f ms %9.1f MB/s %12.0f keys/s\n",
                what,
                seconds * 1e3,
                static_cast<double>(bytes) / 1e6 / seconds,
                static_cast<double>(keys) / seconds);
}

int argument(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    // Returns the entry after the flag converted by toInt, which gives 0 for non-numbers; returns
    // fallback when the flag is absent or is the last argument.
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace

namespace {

constexpr const char* kUsage =
    "Usage: bench_layout_text [--rows N] [--keys N] [--repeat R]\n"
    "Throughput of the layout text writer and reader on a layout of N rows (default 100) of N keys (default\n"
    "100), best of R runs (default 3); no display needed.\n";

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argument(args, QStringLiteral("--rows"), 100);
    const int keysPerRow = argument(args, QStringLiteral("--keys"), 100);
    // Clamped to at least 1, because with no runs best() would return its 1e300 start value.
    const int repeat = std::max(1, argument(args, QStringLiteral("--repeat"), 3));

    QElapsedTimer buildTimer;
    buildTimer.start();
    const auto layout = subject::build(rows, keysPerRow);
    const std::size_t keys = subject::keyCount(*layout);
    std::printf("layout: %zu keys in %d rows, built in %lld ms; best of %d runs\n",
                keys,
                rows,
                static_cast<long long>(buildTimer.elapsed()),
                repeat);

    // ok collects every save and load; once one fails, the && skips the later saves and loads in
    // the timed steps, so their times no longer measure real work.
    bool ok = true;
    AnsiString text;
    const double writeString = best(repeat, [&] {
        TClassSaveString stream;
        ok = ok && subject::save(stream, *layout);
        // Only the last run's text is kept; later steps use it as the input to read and as the
        // byte count in each report.
        text = std::move(stream.Text);
    });
    report("write TClassSaveString", writeString, text.size(), keys);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vxl"));
    const double writeFile = best(repeat, [&] {
        // fmCreate opens the file anew on each run, so every run writes the whole text again.
        TClassSaveStream stream(path, fmCreate);
        ok = ok && subject::save(stream, *layout);
        // Flush sits inside the timed step, so getting the data out is part of the file-write
        // time.
        stream.Flush();
    });
    report("write TClassSaveStream file", writeFile, text.size(), keys);

    std::size_t readKeys = 0;
    const double readString = best(repeat, [&] {
        // Each run loads into a fresh Layout, so every load starts from an empty model.
        subject::Layout read;
        TClassSaveString stream(text);
        ok = ok && subject::load(stream, read);
        readKeys = subject::keyCount(read);
    });
    report("read TClassSaveString", readString, text.size(), keys);

    const double readFile = best(repeat, [&] {
        subject::Layout read;
        TClassSaveStream stream(path, fmOpenRead | fmShareDenyWrite);
        ok = ok && subject::load(stream, read);
        // The minimum over the string and file reads means a short file read lowers the final
        // count that the exit code checks.
        readKeys = std::min(readKeys, subject::keyCount(read));
    });
    report("read TClassSaveStream file", readFile, text.size(), keys);

    QFile file(path);
    // Checks that the file writer produced the same bytes as the string writer; if the file cannot
    // be opened, this counts as a mismatch.
    const bool sameBytes = file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray::fromStdString(text);
    std::printf("text: %.2f MB; file identical: %s; written and read back: %s (%zu keys)\n",
                static_cast<double>(text.size()) / 1e6,
                sameBytes ? "yes" : "NO",
                ok ? "yes" : "NO",
                readKeys);
    // Returns 0 only if every save and load succeeded, the file matches the string and the key
    // count read back matches the count built.
    return ok && sameBytes && readKeys == keys ? 0 : 1;
}
