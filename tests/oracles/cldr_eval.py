"""An independent evaluation of CLDR's plural rules, from the JSON itself.

Reads data/cldr/VERSION/plurals.json and ordinals.json with Python's json,
parses each rule's condition as Unicode TR35 defines the syntax (or / and /
relations "EXPR = RANGES", "EXPR != RANGES", "EXPR in / within / is",
EXPR an operand n i v w f t c e with an optional "% K" or "mod K"), computes
the operands of a number from its text with exact arithmetic, and prints
each rule's category for each number of a fixed list. Nothing here comes
from the library or its generator.

Usage: cldr_eval.py DATA-FOLDER

Output, one line each:
  numbers N1 N2 ...             the numbers, as text ("7", "1.50", "1.2c6")
  rule VERSION KIND LOCALES... : CATS
                                KIND "cardinal" or "ordinal"; LOCALES the
                                locales (as in the JSON: "pt-PT") whose rule
                                of that version has that text; CATS one
                                letter a number (z o t f m x: zero one two
                                few many other)
The newest version gets the whole list of numbers; each older version only
the rules whose text differs from the newest's, on the first HISTORY
numbers (line "history N").
"""
import json
import os
import sys
from decimal import Decimal

LETTERS = {"zero": "z", "one": "o", "two": "t", "few": "f", "many": "m", "other": "x"}
ORDER = ["zero", "one", "two", "few", "many", "other"]


def operands(text):
    """n i v w f t c of a decimal text; "1.2c6" is 1200000 with c = 6."""
    exponent = 0
    for mark in "ce":
        if mark in text:
            text, e = text.split(mark)
            exponent = int(e)
    if "." in text:
        whole, frac = text.split(".")
    else:
        whole, frac = text, ""
    # The exponent moves the point right over the fraction's digits.
    moved = frac[:exponent]
    frac = frac[exponent:]
    whole = whole + moved + "0" * (exponent - len(moved))
    i = int(whole)
    v = len(frac)
    f = int(frac) if frac else 0
    stripped = frac.rstrip("0")
    w = len(stripped)
    t = int(stripped) if stripped else 0
    n = Decimal(whole + ("." + frac if frac else ""))
    return {"n": n, "i": i, "v": v, "w": w, "f": f, "t": t, "c": exponent, "e": exponent}


def parse_condition(text):
    """A list of conjunctions, each a list of (operand, mod, negated, within, ranges)."""
    text = text.split("@")[0].strip()
    if not text:
        return []
    result = []
    for conjunction in text.split(" or "):
        relations = []
        for relation in conjunction.split(" and "):
            words = relation.split()
            operand = words[0]
            at = 1
            mod = None
            if at < len(words) and words[at] in ("%", "mod"):
                mod = int(words[at + 1])
                at += 2
            negated = False
            within = False
            op = words[at]
            at += 1
            if op == "!=":
                negated = True
            elif op == "not":
                negated = True
                op = words[at]
                at += 1
            if op == "is":
                if at < len(words) and words[at] == "not":
                    negated = not negated
                    at += 1
            elif op == "within":
                within = True
            elif op not in ("=", "in", "!="):
                raise ValueError("unknown relation " + relation)
            ranges = []
            for part in "".join(words[at:]).split(","):
                lo, _, hi = part.partition("..")
                ranges.append((Decimal(lo), Decimal(hi or lo)))
            relations.append((operand, mod, negated, within, ranges))
        result.append(relations)
    return result


def holds(relation, x):
    operand, mod, negated, within, ranges = relation
    value = x[operand]
    if mod is not None:
        value = value % mod
    value = Decimal(value)
    whole = value == value.to_integral_value()
    inside = any(lo <= value <= hi and (within or whole) for lo, hi in ranges)
    return inside != negated


def category(rules, x):
    for name in ORDER:
        if name in rules and any(all(holds(r, x) for r in conj) for conj in rules[name]):
            return name
    return "other"


def numbers():
    out = []
    for i in range(0, 1101):
        out.append(str(i))
    for big in (1000000, 1000001, 2000000, 3000000, 10000000, 100000000, 1000000000, 2147483648,
                4294967296, 1000000000000, 1000000000000000, 100000000000000000):
        out.append(str(big))
    for i in range(0, 31):
        for f in range(10):
            out.append("%d.%d" % (i, f))
        for f in (0, 1, 2, 5, 10, 11, 12, 19, 20, 21, 50, 99):
            out.append("%d.%02d" % (i, f))
        for f in (0, 1, 10, 11, 12, 100, 101, 110, 111, 500, 999):
            out.append("%d.%03d" % (i, f))
    for i in (100, 101, 111, 1000, 1000000):
        for f in ("0", "5", "00", "50", "000"):
            out.append("%d.%s" % (i, f))
    for mantissa in ("1", "2", "5", "10", "21", "100", "1.0", "1.1", "1.2", "1.5", "2.0", "2.5",
                     "1.0000001", "1.00000001", "10.5", "0.5"):
        for exponent in range(0, 10):
            out.append("%sc%d" % (mantissa, exponent))
            if exponent == 6:
                out.append("%se%d" % (mantissa, exponent))
    return out


# The numbers the older versions are asked about: every distinction the
# rules of 36..48 make shows on these (counts, a million, fractions with
# one to three digits, compact exponents).
HISTORY = (["%d" % i for i in range(0, 112)] + ["1000000", "2000000", "1000001"] +
           ["0.0", "0.1", "0.5", "1.0", "1.5", "2.0", "2.5", "3.5", "0.00", "1.00", "1.01", "1.000", "2.10", "11.0"] +
           ["1c6", "1.5c6", "2c6", "1.0000001c6", "1c3", "2c3", "1c9"])


def read(folder, version):
    out = {}
    for kind, file, key in (("cardinal", "plurals.json", "plurals-type-cardinal"),
                            ("ordinal", "ordinals.json", "plurals-type-ordinal")):
        with open(os.path.join(folder, str(version), file), encoding="utf-8") as f:
            data = json.load(f)["supplemental"][key]
        out[kind] = {}
        for locale, rules in data.items():
            texts = {k[len("pluralRule-count-"):]: v.split("@")[0].strip() for k, v in rules.items()}
            out[kind][locale] = texts
    return out


def text_key(texts):
    return "; ".join("%s: %s" % (name, texts[name]) for name in ORDER if name in texts)


def main():
    folder = sys.argv[1]
    versions = sorted(int(d) for d in os.listdir(folder) if d.isdigit())
    newest = versions[-1]
    all_numbers = numbers()
    ops = [operands(t) for t in all_numbers]
    print("numbers " + " ".join(all_numbers))
    print("history %d" % len(HISTORY))
    hist_ops = [operands(t) for t in HISTORY]
    print("hnumbers " + " ".join(HISTORY))
    data = {v: read(folder, v) for v in versions}
    for version in versions:
        for kind in ("cardinal", "ordinal"):
            groups = {}
            for locale, texts in data[version][kind].items():
                if version != newest and data[newest][kind].get(locale) == texts:
                    continue
                groups.setdefault(text_key(texts), []).append(locale)
            for key, locales in sorted(groups.items()):
                texts = dict(part.split(": ", 1) if ": " in part else (part.rstrip(":"), "")
                             for part in key.split("; "))
                rules = {name: parse_condition(t) for name, t in texts.items() if name != "other"}
                over = ops if version == newest else hist_ops
                cats = "".join(LETTERS[category(rules, x)] for x in over)
                print("rule %d %s %s : %s" % (version, kind, " ".join(sorted(locales)), cats))


if __name__ == "__main__":
    main()
