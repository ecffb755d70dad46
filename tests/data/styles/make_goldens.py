#!/usr/bin/env python3
"""Golden layout files of the eight built-in layout styles.

Each <style>.vxl in this folder is the exact byte image that the whole-file layout save writes for a
fresh keyboard panel right after that built-in style was generated: the layout option block with its
default values, then the line-model block with the panel's default options and every row and key of
the style. The tests regenerate each style in a new panel, save it and compare the bytes with these
files.

The files are produced by this script from tables of the styles' keys, written down here as plain
data, not from the C++ generator they check. It models only what the generator does on the way:

  * how the panel's key factories fill a new key (CreateLetter with AutoFill on and AutoUpperCaption
    off, CreateCaptionLetter, CreateKeyCodeLetter, CreateGlyphKeyCodeLetter), the fields set on some
    keys afterwards, and the panel font given to every key at the end;
  * the object text writer: Windows-1252 bytes, CR LF line ends, one more blank of indentation than
    the nesting level, strings quoted with #39 for apostrophes, no line end after the final ");"
    (scripts/layouttext.py, shared with the built-in layout generator; only the writer is shared).

Machine-dependent values are pinned so that the files are the same everywhere:

  * VirtualKeyCode of a character key is computed through the fixed US keymap that the tests install
    (the Windows US keyboard: letters, digits, their shifted symbols and the OEM punctuation keys);
    a character that keymap lacks is written as 255;
  * the panel font of a fresh panel is FONT_NAME / FONT_SIZE / FONT_STYLE below;
  * the one float (AspectRatio 0) is written "0".

Run it with Python 3 (standard library only) from anywhere:
    python3 make_goldens.py            # (re)writes the eight .vxl files beside this script
    python3 make_goldens.py --check    # writes nothing; exits 1 and says where if a file differs
The panel font can be given with --font-name and --font-size should the panel's default change.
"""

import argparse
import os
import sys

# The text writer is shared with the built-in layout generator (scripts/layouttext.py); the style tables
# below are not, so that these files stay a derivation of their own.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
import layouttext  # noqa: E402

# --- the environment of a fresh panel ------------------------------------------------------------

# Font of a panel nobody has given a font: the fontconfig alias every Linux desktop resolves,
# 10 points, no style.
FONT_NAME = "Sans Serif"
FONT_SIZE = 10
FONT_STYLE = ()  # names out of fsBold, fsItalic, fsUnderline, fsStrikeOut

# Panel options of a fresh panel; none of the styles changes them.
AUTO_FILL = True
AUTO_UPPER_CAPTION = False

CL_BTN_FACE = -16777201  # clBtnFace ($FF00000F) as the signed integer the writer prints
GREY = 0xA5A5A5  # RGB(165, 165, 165)
LIGHT_GREY = 0xE6E6E6  # RGB(230, 230, 230)

# Option block and line-model options, in the order the writer emits them: (name, type word, value).
LAYOUT_OPTIONS = [
    ("ActAsApplicationBar", "BOOLEAN", "False"),
    ("Align", "TALIGN", "alNone"),
    ("AspectRatio", "SINGLE", "0"),
]
LINE_MODEL_OPTIONS = [
    ("AutoFill", "BOOLEAN", "True" if AUTO_FILL else "False"),
    ("AutoUpperCaption", "BOOLEAN", "True" if AUTO_UPPER_CAPTION else "False"),
    ("Transparent", "BOOLEAN", "True"),
    ("UniCode", "BOOLEAN", "False"),
    ("BackgroundColor", "TCOLOR", str(CL_BTN_FACE)),  # the panel's Color, clBtnFace
    ("MarginLeft", "INTEGER", "0"),
    ("MarginTop", "INTEGER", "0"),
    ("MarginWidth", "INTEGER", "0"),
    ("MarginHeight", "INTEGER", "0"),
]

# --- the fixed US keymap --------------------------------------------------------------------------


def _us_keymap():
    """Character -> virtual key (low byte only; the shift state in the high byte is not written)."""
    vk = {}
    for i in range(26):
        vk[chr(ord("a") + i)] = ord("A") + i
        vk[chr(ord("A") + i)] = ord("A") + i
    for d, shifted in enumerate(")!@#$%^&*("):
        vk[str(d)] = ord("0") + d
        vk[shifted] = ord("0") + d
    for plain, shifted, code in [
        (";", ":", 0xBA), ("=", "+", 0xBB), (",", "<", 0xBC), ("-", "_", 0xBD), (".", ">", 0xBE),
        ("/", "?", 0xBF), ("`", "~", 0xC0), ("[", "{", 0xDB), ("\\", "|", 0xDC), ("]", "}", 0xDD),
        ("'", '"', 0xDE),
    ]:
        vk[plain] = code
        vk[shifted] = code
    vk.update({" ": 0x20, "\t": 0x09, "\r": 0x0D, "\b": 0x08, "\x1b": 0x1B})
    return vk


US_KEYMAP = _us_keymap()

# --- keys ------------------------------------------------------------------------------------------

FIXED_CODES = {
    "ltShift": 16, "ltAltL": 164, "ltAltR": 165, "ltControl": 17, "ltTab": 9, "ltEnter": 13,
    "ltSpace": 32, "ltBackSpace": 8, "ltESC": 27,
}


class Key:
    """A key as the key model's constructor makes it, then as every panel factory adjusts it."""

    def __init__(self, letter_type):
        self.Caption = self.LetterValue = ""
        self.ShiftCaption = self.ShiftValue = ""
        self.AltLCaption = self.AltLValue = ""
        self.AltRCaption = self.AltRValue = ""
        self.ControlCaption = self.ControlValue = ""
        self.stored_code = 0
        self.LetterType = letter_type
        self.LetterColor = 0
        self.LetterFontName = FONT_NAME
        self.LetterFontSize = FONT_SIZE
        self.LetterFontStyle = FONT_STYLE
        self.WidthScale = 1
        self.Color = CL_BTN_FACE
        self.InternalGlyphSize = "TKwLPIT_16"
        self.InternalGlyphIndex = -1
        self.ActionName = ""

    def virtual_key_code(self):
        if len(self.LetterValue) > 1:
            return self.stored_code if self.LetterType == "ltKeyCodeOnly" else 0
        if self.LetterType == "ltSimpleKey":
            if not self.LetterValue:
                return 0
            return US_KEYMAP.get(self.LetterValue, 255)
        if self.LetterType == "ltKeyCodeOnly":
            return self.stored_code
        return FIXED_CODES.get(self.LetterType, 0)

    # chainable adjustments made after creation
    def colored(self, color):
        self.Color = color
        return self

    def picture(self, index, size=16):
        self.InternalGlyphIndex = index
        self.InternalGlyphSize = "TKwLPIT_16" if size == 16 else "TKwLPIT_32"
        return self

    def width(self, scale):
        self.WidthScale = scale
        return self


def caption_form(text):
    if not AUTO_UPPER_CAPTION:
        return text
    return "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)


def create_letter(letter, shift="", alt_r="", alt_l=""):
    k = Key("ltSimpleKey")
    k.Caption, k.LetterValue = caption_form(letter), letter
    k.ShiftCaption, k.ShiftValue = shift, shift
    if alt_l and AUTO_FILL:
        k.AltLCaption, k.AltLValue = alt_l, alt_l
    elif AUTO_FILL:
        k.AltLCaption, k.AltLValue = caption_form(letter), letter
    if alt_r:
        k.AltRCaption, k.AltRValue = alt_r, alt_r
    elif AUTO_FILL:
        k.AltRCaption, k.AltRValue = caption_form(letter), letter
    if AUTO_FILL:
        k.ControlCaption, k.ControlValue = caption_form(letter), letter
    return k


def create_caption_letter(caption, value, letter_type):
    k = Key(letter_type)
    k.Caption = k.ShiftCaption = k.AltLCaption = k.AltRCaption = k.ControlCaption = caption
    k.LetterValue = k.ShiftValue = k.AltLValue = k.AltRValue = k.ControlValue = value
    return k


def create_key_code_letter(caption, code):
    k = Key("ltKeyCodeOnly")
    k.Caption = k.ShiftCaption = k.AltLCaption = k.AltRCaption = caption
    k.stored_code = code
    return k


def create_glyph_key_code_letter(code, glyph_index):
    k = Key("ltKeyCodeOnly")
    k.stored_code = code
    k.InternalGlyphIndex = glyph_index
    return k


# --- style tables ----------------------------------------------------------------------------------

# Alphabet and typewriter: 31 character keys (letter, shift, AltR, AltL) in rows 0 to 2.
SIMPLE_ROWS = [
    [("a", "A", "@", "!"), ("b", "B", "ß", '"'), ("c", "C", "ò", "$"), ("d", "D", "ó", "&"),
     ("e", "E", "À", "/"), ("f", "F", "Á", "("), ("g", "G", "Â", ")"), ("h", "H", "Ã", "["),
     ("i", "I", "Å", "]"), ("j", "J", "à", "{")],
    [("k", "K", "á", "}"), ("l", "L", "â", "="), ("m", "M", "ã", "ß"), ("n", "N", "å", "?"),
     ("o", "O", "Ñ", "0"), ("p", "P", "È", "1"), ("q", "Q", "É", "2"), ("r", "R", "Ê", "3"),
     ("s", "S", "Ë", "4"), ("t", "T", "è", "5")],
    [("u", "U", "é", "6"), ("v", "V", "ê", "7"), ("w", "W", "\\", "8"), ("x", "X", "Ì", "9"),
     ("y", "Y", "Í", "+"), ("z", "Z", "Î", "*"), ("ä", "Ä", "Ï", "#"), ("ö", "Ö", "ì", "-"),
     ("ü", "Ü", "í", "<"), (",", ";", "î", ">"), (".", ":", "ï", "|")],
]
TYPEWRITER_ROWS = [
    [("q", "Q", "@", "!"), ("w", "W", "\\", '"'), ("e", "E", "ò", "$"), ("r", "R", "ó", "&"),
     ("t", "T", "À", "/"), ("z", "Z", "Á", "("), ("u", "U", "Â", ")"), ("i", "I", "Ã", "["),
     ("o", "O", "Å", "]"), ("p", "P", "à", "{"), ("ü", "Ü", "á", "}")],
    [("a", "A", "â", "="), ("s", "S", "ã", "ß"), ("d", "D", "å", "?"), ("f", "F", "Ñ", "0"),
     ("g", "G", "È", "1"), ("h", "H", "É", "2"), ("j", "J", "Ê", "3"), ("k", "K", "Ë", "4"),
     ("l", "L", "è", "5"), ("ö", "Ö", "é", "6"), ("ä", "Ä", "ê", "7")],
    [("y", "Y", "ë", "8"), ("x", "X", "Ì", "9"), ("c", "C", "Í", "+"), ("v", "V", "Î", "*"),
     ("b", "B", "Ï", "#"), ("n", "N", "ì", "-"), ("m", "M", "í", "<"), (",", ";", "î", ">"),
     (".", ":", "ï", "|")],
]

# Number pads: rows 0 and 1, (letter, shift, AltR, AltL).
NUMBER_ROWS = [
    [("1", "1", ".", "!"), ("2", "2", ",", '"'), ("3", "3", "0", "{"), ("4", "4", "0", "}"),
     ("5", "5", "0", "/")],
    [("6", "6", "0", "("), ("7", "7", "0", ")"), ("8", "8", "0", "["), ("9", "9", "0", "]"),
     ("0", "0", "0", "&")],
]


def korrektur():
    return create_caption_letter("Korrektur", "", "ltBackSpace")


def alphabet_style(char_rows, with_enter):
    rows = [[create_letter(*t) for t in row] for row in char_rows]
    bottom = [
        korrektur(),
        create_caption_letter("Umschalt", "", "ltShift"),
        create_caption_letter("Leer", " ", "ltSpace"),
        create_caption_letter("Alt L", "", "ltAltL"),
        create_caption_letter("Alt Gr", "", "ltAltR"),
    ]
    if with_enter:
        bottom.append(create_caption_letter("Eingabe", "", "ltEnter"))
    return rows + [bottom]


def number_style(with_float_keys):
    rows = [[create_letter(*t) for t in row] for row in NUMBER_ROWS]
    last = []
    if with_float_keys:
        last += [create_letter(".", ".", ".", "."), create_letter(",", ",", ",", ","),
                 create_letter("E", "E", "E", "E")]
    last.append(korrektur())
    return rows + [last]


# National layouts: character keys (letter, shift[, AltR]) of rows 1 to 4, and the fix-ups made after
# creation, keyed by (row, 1-based character key number).
AMP = "&&"  # a caption showing one ampersand

GERMAN = {
    1: [("^", "°"), ("1", "!"), ("2", '"', "²"), ("3", "§", "³"), ("4", "$"), ("5", "%"), ("6", "&"),
        ("7", "/", "{"), ("8", "(", "["), ("9", ")", "]"), ("0", "=", "}"), ("ß", "?", "\\"),
        ("´", "`")],
    2: [("q", "Q", "@"), ("w", "W"), ("e", "E", "€"), ("r", "R"), ("t", "T"), ("z", "Z"), ("u", "U"),
        ("i", "I"), ("o", "O"), ("p", "P"), ("ü", "Ü"), ("+", "*", "~")],
    3: [("a", "A"), ("s", "S"), ("d", "D"), ("f", "F"), ("g", "G"), ("h", "H"), ("j", "J"), ("k", "K"),
        ("l", "L"), ("ö", "Ö"), ("ä", "Ä"), ("#", "'")],
    4: [("<", ">", "|"), ("y", "Y"), ("x", "X"), ("c", "C"), ("v", "V"), ("b", "B"), ("n", "N"),
        ("m", "M", "µ"), (",", ";"), (".", ":"), ("-", "_")],
}
GERMAN_FIXUPS = {(1, 7): {"ShiftCaption": AMP}}

UK = {
    1: [("`", "¬", "¦"), ("1", "!"), ("2", '"'), ("3", "£"), ("4", "$"), ("5", "%"), ("6", "^"),
        ("7", "&"), ("8", "*"), ("9", "("), ("0", ")"), ("-", "_"), ("=", "+")],
    2: [("q", "Q"), ("w", "W"), ("e", "E", "é"), ("r", "R"), ("t", "T"), ("y", "Y"), ("u", "U", "ú"),
        ("i", "I", "í"), ("o", "O", "ó"), ("p", "P"), ("[", "{"), ("]", "}")],
    3: [("a", "A", "á"), ("s", "S"), ("d", "D"), ("f", "F"), ("g", "G"), ("h", "H"), ("j", "J"),
        ("k", "K"), ("l", "L"), (";", ":"), ("'", "@"), ("#", "~")],
    4: [("\\", "|"), ("z", "Z"), ("x", "X"), ("c", "C"), ("v", "V"), ("b", "B"), ("n", "N"),
        ("m", "M", "µ"), (",", "<"), (".", ">"), ("/", "?")],
}
UK_FIXUPS = {(1, 8): {"ShiftCaption": AMP}}

US = {
    1: [("`", "~"), ("1", "!"), ("2", "@"), ("3", "#"), ("4", "$"), ("5", "%"), ("6", "^"), ("7", "&"),
        ("8", "*"), ("9", "("), ("0", ")"), ("-", "_"), ("=", "+")],
    2: [("q", "Q"), ("w", "W"), ("e", "E"), ("r", "R"), ("t", "T"), ("y", "Y"), ("u", "U"), ("i", "I"),
        ("o", "O"), ("p", "P"), ("[", "{"), ("]", "}")],
    3: [("a", "A", "á"), ("s", "S"), ("d", "D"), ("f", "F"), ("g", "G"), ("h", "H"), ("j", "J"),
        ("k", "K"), ("l", "L"), (";", ":"), ("'", "@"), ("#", "~")],
    4: [("\\", "|"), ("z", "Z"), ("x", "X"), ("c", "C"), ("v", "V"), ("b", "B"), ("n", "N"),
        ("m", "M", "µ"), (",", "<"), (".", ">"), ("/", "?")],
}
US_FIXUPS = {(1, 8): {"ShiftCaption": AMP}}

FRENCH = {
    1: [("²", "³"), ("", "1"), ("é", "2", "~"), ('"', "3", "#"), ("'", "4", "{"), ("(", "5", "["),
        ("-", "6", "|"), ("è", "7", "`"), ("_", "8", "\\"), ("ç", "9", "^"), ("à", "0", "@"),
        (")", "°", "]"), ("=", "+", "}")],
    2: [("a", "A"), ("z", "Z"), ("e", "E", "œ"), ("r", "R"), ("t", "T"), ("y", "Y"), ("u", "U"),
        ("i", "I"), ("o", "O"), ("p", "P"), ("^", "¨"), ("$", "£", "¤")],
    3: [("q", "Q"), ("s", "S"), ("d", "D"), ("f", "F"), ("g", "G"), ("h", "H"), ("j", "J"), ("k", "K"),
        ("l", "L"), ("m", "M"), ("ù", "%"), ("*", "µ")],
    4: [("<", ">"), ("w", "W"), ("x", "X"), ("c", "C"), ("v", "V"), ("b", "B"), ("n", "N"), (",", "?"),
        (";", "."), (":", "/"), ("!", "§")],
}
# Made with an empty letter; only the plain caption and value are given afterwards.
FRENCH_FIXUPS = {(1, 2): {"Caption": AMP, "LetterValue": "&"}}


def national_style(chars, fixups):
    def char_keys(row):
        keys = []
        for n, t in enumerate(chars[row], start=1):
            letter, shift = t[0], t[1]
            alt_r = t[2] if len(t) > 2 else ""
            k = create_letter(letter, shift, alt_r, "")
            for field, value in fixups.get((row, n), {}).items():
                setattr(k, field, value)
            keys.append(k)
        return keys

    row0 = [create_caption_letter("ESC", "", "ltESC").colored(GREY)]
    row0 += [create_key_code_letter("F%d" % i, 111 + i).colored(GREY) for i in range(1, 13)]
    row0.append(create_key_code_letter("", 44).colored(GREY).picture(29))

    row1 = char_keys(1) + [create_caption_letter("", "", "ltBackSpace").colored(GREY).picture(19)]

    row2 = ([create_caption_letter("", "", "ltTab").colored(GREY).picture(26)] + char_keys(2)
            + [create_caption_letter("", "", "ltEnter").colored(GREY).picture(44, 32)])

    row3 = ([create_key_code_letter("", 36).colored(GREY).picture(30)] + char_keys(3)
            + [create_key_code_letter("", 35).colored(GREY).picture(31)])

    entf = create_key_code_letter("Entf", 46).colored(GREY)
    einf = create_key_code_letter("Einf", 45).colored(GREY)
    row4 = ([create_caption_letter("", "", "ltShift").colored(LIGHT_GREY).picture(27)] + char_keys(4)
            + [entf, einf])

    row5 = [
        create_caption_letter("Strg", "", "ltControl").colored(LIGHT_GREY).width(2),
        create_caption_letter("Alt L", "", "ltAltL").colored(LIGHT_GREY).width(2),
        create_caption_letter("Leer", " ", "ltSpace").width(4),
        create_caption_letter("Alt Gr", "", "ltAltR").colored(LIGHT_GREY).width(2),
        create_glyph_key_code_letter(37, 19),
        create_glyph_key_code_letter(39, 20),
        create_glyph_key_code_letter(38, 21),
        create_glyph_key_code_letter(40, 22),
        create_key_code_letter("", 33).picture(5),
        create_key_code_letter("", 34).picture(7),
    ]
    rows = [row0, row1, row2, row3, row4, row5]
    # The panel font is given to every key again at the end (it is the same one here); the two
    # small-print keys are then set two points smaller.
    entf.LetterFontSize = FONT_SIZE - 2
    einf.LetterFontSize = FONT_SIZE - 2
    return rows


STYLES = [
    ("lpsSimple", lambda: alphabet_style(SIMPLE_ROWS, with_enter=False)),
    ("lpsTypewriter", lambda: alphabet_style(TYPEWRITER_ROWS, with_enter=True)),
    ("lpsIntegerNumbersOnly", lambda: number_style(with_float_keys=False)),
    ("lpsFloatNumbersOnly", lambda: number_style(with_float_keys=True)),
    ("lpsStandardGerman", lambda: national_style(GERMAN, GERMAN_FIXUPS)),
    ("lpsStandardUK", lambda: national_style(UK, UK_FIXUPS)),
    ("lpsStandardUS", lambda: national_style(US, US_FIXUPS)),
    ("lpsStandardFrench", lambda: national_style(FRENCH, FRENCH_FIXUPS)),
]

# --- writing ---------------------------------------------------------------------------------------


def key_entries(k):
    entries = {name: getattr(k, name) for name, _ in layouttext.KEY_ENTRIES if name != "VirtualKeyCode"}
    entries["VirtualKeyCode"] = k.virtual_key_code()
    return entries


def layout_file(rows):
    return layouttext.layout_text(LAYOUT_OPTIONS, LINE_MODEL_OPTIONS,
                                  [[key_entries(k) for k in row] for row in rows])


def main():
    global FONT_NAME, FONT_SIZE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder of the .vxl files (default: beside this script)")
    parser.add_argument("--font-name", default=FONT_NAME, help="font name of a fresh panel")
    parser.add_argument("--font-size", type=int, default=FONT_SIZE, help="font size of a fresh panel")
    args = parser.parse_args()

    FONT_NAME, FONT_SIZE = args.font_name, args.font_size

    files = [(os.path.join(args.out, name + ".vxl"), layout_file(build())) for name, build in STYLES]
    return layouttext.write_or_check(files, args.check)


if __name__ == "__main__":
    sys.exit(main())
