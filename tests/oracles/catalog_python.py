"""Python's gettext.GNUTranslations as a second reader of .mo files.

Reads lines "path TAB context TAB msgid TAB plural TAB n TAB answer" (the
strings in hex, context "-" for none, plural "-" for a singular lookup) and
checks each answer, decoded with the catalog's charset, against Python's
gettext / ngettext / pgettext / npgettext. Prints one line a disagreement
and a summary; exits 1 when any. Catalogs Python refuses (a Plural-Forms it
does not take) and lookups whose form Python does not hold are skipped."""
import gettext
import sys

def main():
    catalogs = {}
    checked = skipped = bad = 0
    with open(sys.argv[1], encoding="ascii") as rows:
        for row in rows:
            path, ctx, msgid, plural, n, answer = row.rstrip("\n").split("\t")
            if path not in catalogs:
                try:
                    with open(path, "rb") as f:
                        catalogs[path] = gettext.GNUTranslations(f)
                except Exception:
                    catalogs[path] = None
            t = catalogs[path]
            if t is None:
                skipped += 1
                continue
            cs = t.charset() or "ascii"
            dec = lambda h: bytes.fromhex(h).decode(cs)
            try:
                m = dec(msgid)
                want = dec(answer)
                if plural == "-":
                    got = t.pgettext(dec(ctx), m) if ctx != "-" else t.gettext(m)
                else:
                    p, k = dec(plural), int(n)
                    key = (dec(ctx) + "\x04" + m) if ctx != "-" else m
                    if (key, t.plural(k)) not in t._catalog:
                        skipped += 1
                        continue
                    got = t.npgettext(dec(ctx), m, p, k) if ctx != "-" else t.ngettext(m, p, k)
            except (UnicodeDecodeError, LookupError):
                skipped += 1
                continue
            checked += 1
            if got != want:
                bad += 1
                if bad <= 10:
                    print(f"{path}: {m!r} n={n}: python {got!r}, runtime {want!r}")
    print(f"python: {checked} checked, {skipped} skipped, {bad} differ")
    return 1 if bad or checked == 0 else 0

sys.exit(main())
