"""Writes layout text files, and checks written ones, for the generators of the built-in layouts and of
the style goldens. Each generator keeps its own key data; only the text format lives here.

The format is what the object text writer emits:

  * Windows-1252 bytes, CR LF before every line, no byte-order mark, no line end after the final ");";
  * the option block (TOXLAYOUTOPTIONCONTAINER), then the line-model block (TLETTERLINEMODEL) with one
    NEWLETTERLINE list per row and the 21 entries of every key (TLETTERMODEL);
  * one more blank of indentation than the nesting level, which rises by 2 per block or list;
  * strings quoted, every apostrophe written as #39 outside the quotes.
"""

import difflib
import sys

# The entries of a key, in the order they are written: (name, type word).
KEY_ENTRIES = (
    ("Caption", "STRING"),
    ("LetterValue", "STRING"),
    ("ShiftCaption", "STRING"),
    ("ShiftValue", "STRING"),
    ("AltLCaption", "STRING"),
    ("AltLValue", "STRING"),
    ("AltRCaption", "STRING"),
    ("AltRValue", "STRING"),
    ("ControlCaption", "STRING"),
    ("ControlValue", "STRING"),
    ("VirtualKeyCode", "BYTE"),
    ("LetterType", "TLETTERTYPE"),
    ("LetterColor", "TCOLOR"),
    ("LetterFontName", "STRING"),
    ("LetterFontSize", "INTEGER"),
    ("LetterFontStyle", "TFONTSTYLES"),
    ("WidthScale", "INTEGER"),
    ("Color", "TCOLOR"),
    ("InternalGlyphSize", "TKWLPIMAGETYPE"),
    ("InternalGlyphIndex", "INTEGER"),
    ("ActionName", "STRING"),
)


def quote(value):
    """Quoted runs with every apostrophe written as #39 outside them; empty for an empty string."""
    out, open_run = [], False
    for c in value:
        if c == "'":
            if open_run:
                out.append("'")
                open_run = False
            out.append("#39")
        else:
            if not open_run:
                out.append("'")
                open_run = True
            out.append(c)
    if open_run:
        out.append("'")
    return "".join(out)


def entry_text(type_word, value):
    """A key entry's value as written: strings quoted, font styles joined by "|", the rest as is."""
    if type_word == "STRING":
        return quote(value)
    if type_word == "TFONTSTYLES":
        return "|".join(value)
    return str(value)


class _Writer:
    def __init__(self):
        self.parts = []
        self.level = 0

    def write(self, text):
        self.parts.append(text)

    def new_line(self):
        self.write("\r\n" + " " * (self.level + 1))

    def entry(self, name, type_word, text):
        self.write("%s=%s(%s);" % (name, type_word, text))
        self.new_line()

    def begin(self, header):
        self.write(header + "(")
        self.level += 2
        self.new_line()

    def end_class(self):
        self.level -= 2
        self.new_line()
        self.write(");")

    def end_list(self):
        self.end_class()
        self.new_line()

    def key(self, key):
        self.begin("TLETTERMODEL")
        for name, type_word in KEY_ENTRIES:
            self.entry(name, type_word, entry_text(type_word, key[name]))
        self.end_class()


def layout_text(layout_options, line_model_options, rows, option_end_own_line=False):
    """The bytes of a layout file.

    layout_options, line_model_options: (name, type word, value text) in the order written.
    rows: lists of keys, each a mapping of every name in KEY_ENTRIES to its value (strings, integers,
    a tuple of font style names).
    option_end_own_line: the option block's ");" alone at column 0 and TLETTERLINEMODEL( on the next
    line, as the built-in layouts are kept; the writer itself puts TLETTERLINEMODEL( right after ");".
    """
    w = _Writer()
    w.begin("TOXLAYOUTOPTIONCONTAINER")
    for option in layout_options:
        w.entry(*option)
    if option_end_own_line:
        w.level -= 2
        w.write("\r\n);\r\n")
    else:
        w.end_class()
    w.begin("TLETTERLINEMODEL")
    for option in line_model_options:
        w.entry(*option)
    for row in rows:
        w.begin("NEWLETTERLINE")
        for key in row:
            w.key(key)
            w.new_line()
        w.end_list()
    w.end_class()
    return "".join(w.parts).encode("cp1252")


# --- writing and checking the generated files ------------------------------------------------------


def _lines(data):
    return data.decode("cp1252", errors="replace").split("\r\n")


def difference(path, committed, generated, context_lines=2, max_lines=24):
    """A short account of how the committed bytes differ from the generated ones."""
    if committed is None:
        return "%s: missing (would be %d bytes)" % (path, len(generated))
    offset = next((i for i, (a, b) in enumerate(zip(committed, generated)) if a != b),
                  min(len(committed), len(generated)))
    line = committed[:offset].count(b"\n") + 1
    column = offset - (committed.rfind(b"\n", 0, offset) + 1) + 1
    summary = ["%s: differs from the generated text at byte %d (line %d, column %d); committed %d bytes, "
               "generated %d bytes" % (path, offset, line, column, len(committed), len(generated))]
    diff = list(difflib.unified_diff(_lines(committed), _lines(generated), "committed", "generated",
                                     n=context_lines, lineterm=""))
    if not diff:  # the same text lines: the line ends or the encoding differ
        summary.append("  (the lines read the same; the line ends or bytes outside Windows-1252 differ)")
    for text in diff[:max_lines]:
        summary.append("  " + text.replace("\r", "\\r").replace("\n", "\\n"))
    if len(diff) > max_lines:
        summary.append("  ... %d more diff lines" % (len(diff) - max_lines))
    return "\n".join(summary)


def write_or_check(files, check):
    """files: (path, bytes) pairs. Writes them, or with check compares each with the file on disk and
    reports every difference on standard error. Returns the exit code: 1 when a check found one."""
    differing = 0
    for path, generated in files:
        if not check:
            with open(path, "wb") as f:
                f.write(generated)
            continue
        try:
            with open(path, "rb") as f:
                committed = f.read()
        except FileNotFoundError:
            committed = None
        if committed != generated:
            differing += 1
            print(difference(path, committed, generated), file=sys.stderr)
    if differing:
        print("%d of %d files differ from what the generator writes; run it without --check to rewrite "
              "them if the change is meant" % (differing, len(files)), file=sys.stderr)
        return 1
    return 0
