// Throughput of the layout text writer and reader on a large layout: writes ~10,000 keys into an
// in-memory text and into a file, reads both back, and prints MB/s and keys/s for each step.
//
//   bench_layout_text [--rows N] [--keys N] [--repeat R]
//
// The layout classes being measured sit in the "subject" block below and nowhere else, so that the
// real layout classes can take the place of the test stand-ins by changing that block only.
#include "TestObjects.h"

#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace subject {

// One layout: the option container and the line model with its rows of keys.
struct Layout
{
    TestLayoutOptions options;
    TestLineModel model;
};

std::unique_ptr<Layout> build(int rows, int keysPerRow)
{
    auto layout = std::make_unique<Layout>();
    layout->options.m_aspectRatio = 2.75f;
    layout->model.rows.resize(static_cast<std::size_t>(rows));
    int n = 0;
    for (auto& row : layout->model.rows) {
        for (int k = 0; k < keysPerRow; ++k, ++n) {
            auto key = TestLetterModel::create();
            const char letter = static_cast<char>('a' + n % 26);
            key->m_caption = std::string(1, letter);
            key->m_letterValue = key->m_caption;
            key->m_shiftCaption = std::string(1, static_cast<char>(letter - 'a' + 'A'));
            key->m_shiftValue = key->m_shiftCaption;
            key->m_altRCaption = n % 7 == 0 ? "it's" : "\xE4\xF6\xFC";
            key->m_controlCaption = "Strg+" + key->m_caption;
            switch (n % 10) {
            case 0:
                key->m_letterType = ltUniCodeKey;
                key->m_caption = "$0041;$00E4;$20AC";
                break;
            case 1:
                key->m_letterType = ltSpace;
                key->m_widthScale = 5;
                break;
            case 2:
                key->m_letterType = ltKeyCodeOnly;
                key->setVirtualKeyCode(static_cast<std::uint8_t>(n));
                break;
            default:
                break;
            }
            key->m_letterFontStyle = static_cast<TFontStyles>(n % 16);
            key->m_letterColor = n * 4099;
            if (n % 100 == 0) {
                auto glyph = std::make_unique<TestBitmap>();
                glyph->loadFromBytes(TestBitmap::makeImage(16, 16, n));
                key->setLetterGlyph(glyph.release());
            }
            row.push_back(std::move(key));
        }
    }
    return layout;
}

void save(TClassSaveStream& stream, const Layout& layout)
{
    saveLayout(stream, layout.options, layout.model);
}

bool load(TClassSaveStream& stream, Layout& layout)
{
    return loadLayout(stream, layout.options, layout.model);
}

std::size_t keyCount(const Layout& layout)
{
    return layout.model.keyCount();
}

} // namespace subject

namespace {

// Best time of `repeat` runs, in seconds.
double best(int repeat, const std::function<void()>& step)
{
    double fastest = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        fastest = std::min(fastest, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return fastest;
}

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
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = argument(args, QStringLiteral("--rows"), 100);
    const int keysPerRow = argument(args, QStringLiteral("--keys"), 100);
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

    AnsiString text;
    const double writeString = best(repeat, [&] {
        TClassSaveString stream;
        subject::save(stream, *layout);
        text = std::move(stream.Text);
    });
    report("write TClassSaveString", writeString, text.size(), keys);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.vxl"));
    const double writeFile = best(repeat, [&] {
        TClassSaveStream stream(path, fmCreate);
        subject::save(stream, *layout);
        stream.Flush();
    });
    report("write TClassSaveStream file", writeFile, text.size(), keys);

    bool ok = true;
    std::size_t readKeys = 0;
    const double readString = best(repeat, [&] {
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
        readKeys = std::min(readKeys, subject::keyCount(read));
    });
    report("read TClassSaveStream file", readFile, text.size(), keys);

    QFile file(path);
    const bool sameBytes = file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray::fromStdString(text);
    std::printf("text: %.2f MB; file identical: %s; read back: %s (%zu keys)\n",
                static_cast<double>(text.size()) / 1e6,
                sameBytes ? "yes" : "NO",
                ok ? "yes" : "NO",
                readKeys);
    return ok && sameBytes && readKeys == keys ? 0 : 1;
}
