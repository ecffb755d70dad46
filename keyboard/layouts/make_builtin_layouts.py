#!/usr/bin/env python3
"""The three built-in layouts of vexpad as layout text files.

vexpad carries three layouts in its resources ("Standard1", "Demo1" and the logon layout
"Windows-Anmeldung"). This script holds them as plain data (rows of keys) and writes each one as the
layout text the keyboard reads:

  * Windows-1252 bytes, CR LF line ends, no byte-order mark;
  * the option block (TOXLAYOUTOPTIONCONTAINER), then the line-model block (TLETTERLINEMODEL) with
    one NEWLETTERLINE list per row and the 21 entries of every key, indented as the object text
    writer indents them;
  * one difference to the writer's own output: the option block's ");" stands on a line of its own
    at column 0 and TLETTERLINEMODEL( starts the next line. The reader takes any separators between
    tokens, so both forms load alike; the resources have always been kept in this form.

VirtualKeyCode entries hold what the key-model getter reports on a German keyboard: the upper-case
letter or digit code of a character key, the code of the key that types "/", "\\", "_", "-" or "+"
there, 0 for a character key whose value has more than one character, the fixed code of Shift,
Space, Enter and the like, and the stored code of a key-code key. (On load the getter recomputes the
code of character keys from the session's keymap; the written byte is what a German machine wrote.)

Run it with Python 3 (standard library only):
    python3 make_builtin_layouts.py            # (re)writes the three .vxl files beside this script
    python3 make_builtin_layouts.py --check    # writes nothing; exits 1 and says where if a file differs
"""

import argparse
import os
import sys

# The text writer is shared with the style golden generator (scripts/layouttext.py).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import layouttext  # noqa: E402

# --- values shared by every key and layout -------------------------------------------------------

CL_BTN_FACE = -16777201  # clBtnFace ($FF00000F) as the signed integer the writer prints
GREY = 0xA5A5A5  # TColor $00A5A5A5: function keys and editing keys
LIGHT_GREY = 0xE6E6E6  # TColor $00E6E6E6: the Shift key
CLOSE_RED = 0x7D7DFF  # TColor $007D7DFF (BGR: a light red): "close the keyboard"
CTRL_ALT_DEL_BLUE = 0xFF7D7D  # TColor $00FF7D7D (BGR: a light blue): Ctrl+Alt+Del

FONT_NAME = "Arial"
FONT_SIZE = 12
FONT_STYLE = ("fsBold",)

SMALL, BIG = "TKwLPIT_16", "TKwLPIT_32"  # the 16 x 16 and the 32 x 32 picture list

# Codes the key-model getter reports for the fixed-function key types.
FIXED_CODES = {
    "ltShift": 16, "ltAltL": 164, "ltAltR": 165, "ltControl": 17, "ltTab": 9, "ltEnter": 13,
    "ltSpace": 32, "ltBackSpace": 8, "ltESC": 27,
}

LINE_MODEL_OPTIONS = [
    ("AutoFill", "BOOLEAN", "True"),
    ("AutoUpperCaption", "BOOLEAN", "False"),
    ("Transparent", "BOOLEAN", "True"),
    ("UniCode", "BOOLEAN", "True"),
    ("BackgroundColor", "TCOLOR", str(CL_BTN_FACE)),
    ("MarginLeft", "INTEGER", "0"),
    ("MarginTop", "INTEGER", "0"),
    ("MarginWidth", "INTEGER", "0"),
    ("MarginHeight", "INTEGER", "0"),
]


def layout_options(align):
    return [
        ("ActAsApplicationBar", "BOOLEAN", "False"),
        ("Align", "TALIGN", align),
        ("AspectRatio", "SINGLE", "0"),
    ]


# --- keys ----------------------------------------------------------------------------------------

STATES = ("", "Shift", "AltL", "AltR", "Control")


class Key:
    """One key with its 21 written entries. Every key of the built-in layouts uses Arial 12 bold in
    black and has its Control value equal to its plain value."""

    def __init__(self, letter_type, captions=("",) * 5, values=("",) * 5, code=0, color=CL_BTN_FACE,
                 width=1, picture=None, action=""):
        self.LetterType = letter_type
        self.captions = tuple(captions)  # plain, Shift, AltL, AltR, Control
        self.values = tuple(values)
        assert len(self.captions) == 5 and len(self.values) == 5
        assert self.values[4] == self.values[0], "Control value must equal the plain value"
        self.code = code  # the VirtualKeyCode entry
        self.Color = color
        self.WidthScale = width
        self.InternalGlyphIndex, self.InternalGlyphSize = picture if picture else (-1, SMALL)
        self.ActionName = action


def char_key(plain, shift, alt_l, alt_r, code=None):
    """A character key: its five captions equal its five values, Control typing the plain value."""
    values = (plain, shift, alt_l, alt_r, plain)
    if code is None:
        # A one-character value: the letter's or digit's own key. A longer value (",  ;") makes the
        # getter report 0 for a character key.
        code = ord(plain.upper()) if len(plain) == 1 and plain.isalnum() else 0
    return Key("ltSimpleKey", values, values, code)


def letter(plain, alt_l, alt_r):
    return char_key(plain, plain.upper(), alt_l, alt_r)


def digit(d):
    return char_key(d, d, d, d)


def captioned(letter_type, caption, **kw):
    """A key without values that shows its caption in all five states."""
    return Key(letter_type, (caption,) * 5, code=FIXED_CODES.get(letter_type, 0), **kw)


def key_code(caption, code, **kw):
    """A key-code key with a caption; its Control caption stays empty."""
    return Key("ltKeyCodeOnly", (caption, caption, caption, caption, ""), code=code, **kw)


def arrow(code, picture_index):
    return Key("ltKeyCodeOnly", code=code, picture=(picture_index, SMALL))


def empty():
    return Key("ltNone")


def space(width):
    return Key("ltSpace", ("Leer",) * 5, (" ",) * 5, code=32, width=width)


def shift_key():
    return captioned("ltShift", "Umschalt", color=LIGHT_GREY, width=2)


def punctuation(plain, shift, alt_l, alt_r):
    """Two characters on one key face, "," and ";" shown as ",  ;"; the key types the first one."""
    return char_key(plain + "  " + shift, shift, alt_l, alt_r)


def arrows():
    return [arrow(37, 19), arrow(39, 20), arrow(38, 21), arrow(40, 22)]


# --- the layouts ---------------------------------------------------------------------------------

# (letter, AltL value, AltR value) of the letter rows
QWERTZ_ROW = [
    ("q", "!", "@"), ("w", '"', "\\"), ("e", "$", "ò"), ("r", "&", "ó"), ("t", "/", "À"),
    ("z", "(", "Á"), ("u", ")", "Â"), ("i", "[", "Ã"), ("o", "]", "Å"), ("p", "{", "à"),
]
HOME_ROW = [
    ("a", "=", "â"), ("s", "ß", "ã"), ("d", "?", "å"), ("f", "0", "Ñ"), ("g", "1", "È"),
    ("h", "2", "É"), ("j", "3", "Ê"), ("k", "4", "Ë"), ("l", "5", "è"),
]
BOTTOM_ROW = [
    ("y", "8", "ë"), ("x", "9", "Ì"), ("c", "+", "Í"), ("v", "*", "Î"), ("b", "#", "Ï"),
    ("n", "-", "ì"), ("m", "<", "í"),
]


def comma_key():
    return punctuation(",", ";", ">", "î")


def period_key():
    return punctuation(".", ":", "|", "ï")


def backslash_key():
    return char_key("\\", "\\", "|", "ï", code=219)


def digit_row():
    return ([captioned("ltESC", "ESC", color=GREY)]
            + [digit(d) for d in "1234567890"]
            + [Key("ltBackSpace", code=8, color=GREY, picture=(31, BIG)),
               key_code("Entf", 46, color=GREY)])


def qwertz_row():
    return ([captioned("ltTab", "TAB", color=GREY)]
            + [letter(*t) for t in QWERTZ_ROW]
            + [key_code("Einf", 45, color=GREY)])


def home_row():
    return ([letter(*t) for t in HOME_ROW]
            + [char_key("/", "/", "|", "ï", code=55),
               captioned("ltEnter", "Eingabe", color=GREY, width=2)])


def bottom_letters():
    return [letter(*t) for t in BOTTOM_ROW]


def standard1():
    return [
        [Key("ltInternalAction", color=CLOSE_RED, picture=(17, SMALL), action="closekeyboardaction"),
         empty(),
         key_code("F1", 112, color=GREY), key_code("F2", 113, color=GREY),
         key_code("F9", 120, color=GREY), key_code("F10", 121, color=GREY),
         comma_key(), period_key(),
         punctuation("-", "_", "|", "ï"), punctuation("+", "*", "|", "ï")],
        digit_row(),
        qwertz_row(),
        home_row(),
        bottom_letters() + [backslash_key()],
        [shift_key(), empty(), space(4), empty()] + arrows(),
    ]


def logon():
    return [
        digit_row(),
        qwertz_row(),
        home_row(),
        bottom_letters() + [comma_key(), period_key(), char_key("_", "_", "|", "ï", code=189),
                            backslash_key()],
        [shift_key(), space(3),
         char_key("-", "-", "|", "ï", code=189), char_key("+", "+", "|", "ï", code=187)]
        + arrows()
        + [Key("ltInternalAction", color=CTRL_ALT_DEL_BLUE, picture=(8, SMALL), action="ctrlaltdelaction")],
    ]


# Neutral targets for the two "shell" action keys of the demonstration layout.
DEMO_MAIL_TARGET = "mailto:info@example.org"
DEMO_WEB_TARGET = "https://example.org/"


def shell_key(caption, target, picture_index):
    # LetterValue "shell" opens ActionName with the default verb; the Control value repeats the plain
    # value, which is no show command, so the target opens normally.
    return Key("ltAction", (caption,) * 5, ("shell", "", "", "", "shell"), picture=(picture_index, BIG),
               action=target)


def demo1():
    many = "viele Zeichen..."
    return [
        [captioned("ltInternalAction", "Ende", picture=(17, SMALL), action="closekeyboardaction"),
         captioned("ltInternalAction", "Maximieren", action="maximizekeyboardaction"),
         captioned("ltInternalAction", "Normalisieren", action="normalizekeyboardaction")],
        [Key("ltMultipleSimpleKeys", (many,) * 5, (many,) * 5, picture=(9, BIG)),
         Key("ltKeyCodeOnly", ("Eingabe", "", "", "", ""), code=13, picture=(8, BIG))],
        [shell_key("ext. Aktionen (Bsp.:EMail)", DEMO_MAIL_TARGET, 7),
         shell_key("Ins Internet", DEMO_WEB_TARGET, 19)],
    ]


# (file name, Align, rows, expected key count, expected row count)
LAYOUTS = [
    ("intern_standard1VXL.vxl", "alNone", standard1, 62, 6),
    ("intern_demo1VXL.vxl", "alNone", demo1, 7, 3),
    ("intern_logonVXL.vxl", "alBottom", logon, 56, 5),
]

# --- writing -------------------------------------------------------------------------------------


def key_entries(k):
    entries = {}
    for state, caption, value in zip(STATES, k.captions, k.values):
        entries[state + "Caption"] = caption
        entries[(state or "Letter") + "Value"] = value
    entries.update(VirtualKeyCode=k.code, LetterType=k.LetterType, LetterColor=0, LetterFontName=FONT_NAME,
                   LetterFontSize=FONT_SIZE, LetterFontStyle=FONT_STYLE, WidthScale=k.WidthScale,
                   Color=k.Color, InternalGlyphSize=k.InternalGlyphSize,
                   InternalGlyphIndex=k.InternalGlyphIndex, ActionName=k.ActionName)
    return entries


def build(file_name, align, make_rows, key_count, row_count):
    rows = make_rows()
    assert len(rows) == row_count, "%s: %d rows" % (file_name, len(rows))
    assert sum(len(r) for r in rows) == key_count, "%s: %d keys" % (file_name, sum(len(r) for r in rows))
    # The stored form of the built-in layouts: ");" alone at column 0, the layout on the next line.
    return layouttext.layout_text(layout_options(align), LINE_MODEL_OPTIONS,
                                  [[key_entries(k) for k in row] for row in rows], option_end_own_line=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder of the .vxl files (default: beside this script)")
    args = parser.parse_args()

    files = [(os.path.join(args.out, layout[0]), build(*layout)) for layout in LAYOUTS]
    return layouttext.write_or_check(files, args.check)


if __name__ == "__main__":
    sys.exit(main())
