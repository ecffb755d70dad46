// Runs the layout reader's fuzz target without libFuzzer: every file of the given folders (or the given
// files) once, then a fixed number of deterministic mutations of each (bit flips, truncations, byte and
// token insertions, deletions, duplications and splices with another file; fixed seed). Any crash,
// sanitizer report or hang shows up as a failing test; the input that was being run is written to the
// file named by --crash-file when the process dies on a signal.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// Defined by the fuzz target this program is linked with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Each token is inserted whole by the token-insertion mutation, so one step can add a complete
// keyword or value of the layout text. The NUL token is built with std::string(1, '\0') because a
// "\0" literal would give an empty string.
const std::vector<std::string> kTokens = {
    "(",
    ")",
    ";",
    "=",
    "'",
    "#",
    "|",
    "$",
    "-",
    "+",
    " ",
    "\r\n",
    "\t",
    std::string(1, '\0'),
    "''",
    "#39",
    "()",
    ");",
    "TOXLAYOUTOPTIONCONTAINER(",
    "TLETTERLINEMODEL(",
    "NEWLETTERLINE(",
    "TLETTERMODEL(",
    "TBITMAP(",
    "BINDATA(LEN=",
    "LEN= 12",
    "Caption=STRING(",
    "LetterFontStyle=TFONTSTYLES(",
    "fsBold|",
    "WidthScale=INTEGER(",
    "Lines=TLETTERLINEMODEL(",
    "LetterGlyph=TBITMAP(",
    "AspectRatio=SINGLE(",
    "1E39",
    "1,5",
    "--5",
    "$FFFFFFFF",
    "99999999999",
    "-2147483648",
    "\xE4\xF6\xFC",
    "Line=INTEGER(1);",
};

// Set only before the runs start and read by the signal handler.
std::string g_crashFile;
std::string g_current; // the input being run, for the signal handler

// Uses only open, write and close, which POSIX allows in a signal handler. The loop carries on
// after partial writes and gives up on an error or a zero-length write. O_TRUNC replaces the input
// of an earlier crash.
void writeCurrentInput(int)
{
    if (!g_crashFile.empty()) {
        const int fd = ::open(g_crashFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            std::size_t done = 0;
            while (done < g_current.size()) {
                const ssize_t n = ::write(fd, g_current.data() + done, g_current.size() - done);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            ::close(fd);
        }
    }
}

// After writing the input, the handler restores the default action and raises the signal again, so
// the process dies of the same signal and the calling test sees a crash, not an exit.
void onFatalSignal(int sig)
{
    writeCurrentInput(sig);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The input is stored before the call, so a crash inside the call writes this very input.
void run(const std::string& input)
{
    g_current = input;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Takes s by value and applies 1 to 4 random steps. below(n) draws from 0 to n-1 and gives 0 for n
// equal to 0, so steps on an empty string stay in range.
std::string mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937& random)
{
    auto below = [&random](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::size_t steps = 1 + below(4);
    for (std::size_t step = 0; step < steps; ++step) {
        switch (below(7)) {
        case 0: // bit flip
            if (!s.empty())
                s[below(s.size())] ^= static_cast<char>(1u << below(8));
            break;
        case 1: // truncation
            // The new length is anything from 0 to the whole string, so the input may stay as it
            // was.
            s.resize(below(s.size() + 1));
            break;
        case 2: // byte insertion
            s.insert(below(s.size() + 1), 1, static_cast<char>(below(256)));
            break;
        case 3: // token insertion
            s.insert(below(s.size() + 1), kTokens[below(kTokens.size())]);
            break;
        case 4: // deletion of a range
            if (!s.empty()) {
                const std::size_t at = below(s.size());
                // Removes 1 to 64 bytes, never past the end: for size 10 and at 7, at most 3 bytes
                // go.
                s.erase(at, 1 + below(std::min<std::size_t>(64, s.size() - at)));
            }
            break;
        case 5: // duplication of a range
            if (!s.empty()) {
                const std::size_t at = below(s.size());
                // Copies up to 256 bytes starting at at and puts them back anywhere, even inside
                // the copied range.
                const std::string piece = s.substr(at, 1 + below(std::min<std::size_t>(256, s.size() - at)));
                s.insert(below(s.size() + 1), piece);
            }
            break;
        case 6: { // splice with another file
            // corpus is never empty here, as main checks; the other file can be this same one.
            const std::string& other = corpus[below(corpus.size())];
            // Joins a prefix of s to a suffix of the other file.
            s = s.substr(0, below(s.size() + 1)) + other.substr(below(other.size() + 1));
            break;
        }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int mutations = 200;
    unsigned seed = 20240611;
    QStringList paths;
    const QStringList args = app.arguments().mid(1);
    // An option with no value after it, and every other argument, is taken as a path. A
    // --mutations value that is not a number gives 0, which runs each file once without mutations.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--mutations") && i + 1 < args.size())
            mutations = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt();
        else if (args[i] == QLatin1String("--crash-file") && i + 1 < args.size())
            g_crashFile = args[++i].toStdString();
        else
            paths << args[i];
    }

    std::vector<std::string> corpus;
    QStringList names;
    for (const QString& path : paths) {
        QFileInfoList files;
        // Lists only the folder's own files, in name order, so each file keeps its index, and
        // therefore its seed, from run to run.
        if (QFileInfo(path).isDir())
            files = QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        else
            files << QFileInfo(path);
        for (const QFileInfo& info : files) {
            // README files in a corpus folder are not inputs.
            if (info.fileName().startsWith(QLatin1String("README")))
                continue;
            QFile f(info.filePath());
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(info.filePath()));
                return 2;
            }
            corpus.push_back(f.readAll().toStdString());
            names << info.fileName();
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "usage: fuzz_layout_reader_replay [--mutations N] [--seed S] [--crash-file F] PATH...\n");
        return 2;
    }

    // The handlers are installed only after reading, so they cover only runs of the target.
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onFatalSignal);

    QElapsedTimer timer;
    timer.start();
    std::size_t runs = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        run(corpus[i]);
        ++runs;
        // Each file has its own generator: with seed S, file 2 starts from S + 15838. The
        // mutations of a file therefore do not depend on how many random draws the files before it
        // used.
        std::mt19937 random(seed + static_cast<unsigned>(i) * 7919u);
        for (int m = 0; m < mutations; ++m) {
            run(mutate(corpus[i], corpus, random));
            ++runs;
        }
    }
    // Reached only when no run aborted.
    std::printf("fuzz_layout_reader_replay: %zu files, %zu runs in %lld ms, no finding\n",
                corpus.size(),
                runs,
                static_cast<long long>(timer.elapsed()));
    return 0;
}
