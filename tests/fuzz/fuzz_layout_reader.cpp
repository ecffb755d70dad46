// Fuzz target of the layout text reader: the bytes are read as a whole layout text (option block, then
// the line-model block with its rows of keys) through the in-memory object text stream into the layout
// model, the way the programs load a layout they received: once block by block (ReadLayoutOptions,
// ReadLetterLineModel, whose exceptions reach this harness and are judged here) and once through the
// whole-layout loader LoadLayoutWithOptions into a layout and options that are not the defaults.
//
// A failed read is fine; a crash, a sanitizer report, a hang or a leak is a finding, and so are: the
// two ways disagreeing on whether the text loads, a failed load that changed the layout or the
// options, and a layout that loads but does not save, or saves to a text that does not load to the
// same layout again.
#include "layout/LayoutText.h"
#include "persistence/Exceptions.h"
#include "persistence/TClassSaveString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "fuzz_layout_reader: %s\n", what);
    std::abort();
}

// The whole layout as text; empty when it does not save.
AnsiString saveText(const TOXLayoutOptionContainer& options, const TLetterLineModel& layout)
{
    TClassSaveString out;
    return SaveLayoutWithOptions(out, options, layout) ? out.Text : AnsiString();
}

// Reads block by block as the loaders do; every exception of the reader counts as a failed load.
bool readBlocks(const AnsiString& text)
{
    try {
        TClassSaveString stream(text);
        TOXLayoutOptionContainer options;
        const TLetterLineModel defaults;
        std::unique_ptr<TLetterLineModel> layout;
        return ReadLayoutOptions(stream, options) && ReadLetterLineModel(stream, defaults, layout);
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

bool load(const AnsiString& text, TOXLayoutOptionContainer& options, TLetterLineModel& layout)
{
    TClassSaveString stream(text);
    return LoadLayoutWithOptions(stream, options, layout);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AnsiString text(reinterpret_cast<const char*>(data), size);
    const bool readable = readBlocks(text);

    // A layout and options other than the defaults, so that a partial take-over would show.
    TOXLayoutOptionContainer options;
    options.Align = alRight;
    TLetterLineModel layout;
    layout.MarginTop = 7;
    layout.AddLetter(layout.AddLine(), std::make_unique<TLetterModel>());
    const AnsiString before = saveText(options, layout);

    const bool loaded = load(text, options, layout);
    if (loaded != readable)
        finding("the whole-layout loader and the block readers disagree");
    if (!loaded) {
        if (saveText(options, layout) != before)
            finding("a failed load changed the layout or the options");
        return 0;
    }

    const AnsiString saved = saveText(options, layout);
    if (saved.empty())
        finding("a loaded layout does not save");
    TOXLayoutOptionContainer againOptions;
    TLetterLineModel againLayout;
    if (!load(saved, againOptions, againLayout))
        finding("a loaded layout saved to a text that does not load");
    if (saveText(againOptions, againLayout) != saved)
        finding("a saved layout loaded back to a different layout");
    return 0;
}
