// Fuzz target of the layout text reader: the bytes are read as a whole layout text (option block, then
// the line-model block with its rows of keys) through the in-memory object text stream, the way the
// keyboard loads a layout it received. A failed read is fine; a crash, a sanitizer report, a hang or a
// leak is a finding. A layout that does load must save to a text that loads to the same layout again.
#include "TestObjects.h"

#include "persistence/Exceptions.h"
#include "persistence/TClassSaveString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

AnsiString saveText(const TestLayoutOptions& options, const TestLineModel& model)
{
    TClassSaveString out;
    saveLayout(out, options, model);
    return out.Text;
}

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "fuzz_layout_reader: %s\n", what);
    std::abort();
}

// Reads as the loaders do: every exception of the reader is caught and counts as a failed load.
bool load(const AnsiString& text, TestLayoutOptions& options, TestLineModel& model)
{
    try {
        TClassSaveString stream(text);
        return loadLayout(stream, options, model);
    } catch (const EOrvexError&) {
        return false;
    } catch (const std::exception& e) {
#ifdef ORVEX_FUZZ_STRICT_EXCEPTIONS
        // Conversion, range and stream errors are the reader's own family; anything else (out_of_range
        // from a string operation, length_error, ...) points at a fault even though a loader survives it.
        std::fprintf(stderr, "fuzz_layout_reader: foreign exception: %s\n", e.what());
        std::abort();
#else
        (void)e;
        return false;
#endif
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    TestLayoutOptions options;
    TestLineModel model;
    if (!load(text, options, model))
        return 0;

    const AnsiString saved = saveText(options, model);
    TestLayoutOptions againOptions;
    TestLineModel againModel;
    if (!load(saved, againOptions, againModel))
        finding("a loaded layout saved to a text that does not load");
    if (saveText(againOptions, againModel) != saved)
        finding("a saved layout loaded back to a different layout");
    return 0;
}
