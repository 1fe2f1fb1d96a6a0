#include "lint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include "cldr_history.h"
#include "header_verdict.h"
#include "internal/header_text.h"
#include "text.h"
#include "tsv.h"

namespace lint {
namespace {

// The catalog data the language table was built from, built in:
// language, nplurals, plural, files, ...
const char kCatalogData[] =
#include "catalog_data.inc"
    ;

// Language names and their codes: name, code.
const char kLanguageNames[] =
#include "language_names.inc"
    ;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Num(uint64_t v) { return std::to_string(v); }

std::string Plural(uint64_t n, const char* one, const char* many) { return Num(n) + " " + (n == 1 ? one : many); }

using Items = std::vector<RuleVerdict::Item>;

// What the header itself says, before the rule's forms, in the words
// plurals-explain uses: no header, no rule in it, one glibc falls back
// from (n != 1 with 2 forms), traps on, or one beyond this library's own
// bounds. False when there is no rule of the header's own to look at.
bool HeaderFindings(const HeaderRule& h, bool fallback_is_right, Items& out) {
  // No rule at all, where glibc's n != 1 is the language's: nothing shows
  // wrong.
  const Severity missing = fallback_is_right ? Severity::kNote : Severity::kWarning;
  if (!h.has_header) {
    out.push_back({"no-header", "the catalog has no header entry; glibc uses n != 1 with 2 forms", missing});
    return false;
  }
  switch (h.info.status) {
    case PLURALS_HEADER_ABSENT:
      out.push_back({"no-plural-forms", "the header has " + h.verdict, missing});
      return false;
    case PLURALS_HEADER_FALLBACK:
      out.push_back({h.info.code == PLURALS_GETTEXT_NO_NPLURALS ? "no-nplurals" : "unreadable-plural", h.verdict});
      return false;
    case PLURALS_HEADER_TRAPS:
      out.push_back({"division-by-zero", h.verdict});
      return true;
    case PLURALS_HEADER_BEYOND:
      // glibc reads it: only this library's own bounds.
      out.push_back({"beyond-bounds", h.verdict, Severity::kNote});
      return h.info.code == PLURALS_GETTEXT_BAD_NPLURALS;  // served with the bound's forms
    default:
      if (!h.verdict.empty()) out.push_back({"nplurals-mismatch", h.verdict});
      return true;
  }
}

// The rule's own forms, decided for every count (or said to be sampled).
// `h`: a division by zero glibc traps on and an nplurals of 0 or above the
// bound are said in the header's own words already. A form no count takes
// below one that a count takes is a warning while a message holds a
// translation there (it is lost); forms past the last one reached (a 4th
// form for fractions, Macedonian's third) are notes.
void FormFindings(const PluralsGettext& g, const HeaderRule& h, Items& out) {
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  const std::string unproven = facts.proven ? "" : " (of the counts checked)";
  if (facts.beyond)
    out.push_back({"beyond-nplurals", "count " + Num(facts.first_beyond) + " gives " +
                                          Num(PluralsGettextValue(&g, facts.first_beyond, nullptr)) +
                                          ", not below nplurals " + Num(g.nplurals) +
                                          "; gettext uses msgstr[0] there" + unproven});
  if (facts.divides_by_zero && h.info.status != PLURALS_HEADER_TRAPS)
    out.push_back({"division-by-zero", "count " + Num(facts.first_division_by_zero) +
                                           " divides by zero; glibc stops the program there (SIGFPE), GNU libintl gives msgstr[0]" +
                                           unproven});
  uint32_t used = 0;
  const bool own_forms = h.info.nplurals >= 1 && h.info.nplurals <= PLURALS_GETTEXT_MAX_FORMS;
  if (!own_forms) return;
  for (uint32_t k = 0; k < g.nplurals; ++k)
    if (facts.reached[k / 32] >> (k % 32) & 1) used = k + 1;
  for (uint32_t k = 0; k < g.nplurals; ++k) {
    if (facts.reached[k / 32] >> (k % 32) & 1) continue;
    out.push_back({"unreachable-form", "no count gives form " + Num(k) + ": msgstr[" + Num(k) + "] is never shown" +
                                           unproven,
                   k < used || facts.beyond ? Severity::kWarning : Severity::kNote, static_cast<int>(k)});
  }
  // A value beyond nplurals is already said: the forms below it are not
  // then also a mismatch.
  if (!facts.beyond && used != g.nplurals)
    out.push_back({"nplurals-mismatch",
                   "nplurals is " + Num(g.nplurals) + ", but the expression gives only forms 0.." +
                       Num(used ? used - 1 : 0) + unproven,
                   Severity::kNote});
}

// Whether real catalogs other than the one checked carry a rule equal to
// `g` for the language (the one checked may be among those counted), and
// how many.
int KnownVariantFiles(const PluralsGettext& g, const std::string& language, const char* code, const KnownRules& known,
                      VerdictCache& cache, std::string& dir_out) {
  for (const std::string& dir : {language, std::string(code)}) {
    auto it = known.variants.find(dir);
    if (it == known.variants.end()) continue;
    std::vector<PluralsGettext>& rules = cache.variants[dir];
    if (rules.size() != it->second.size()) {
      rules.assign(it->second.size(), PluralsGettext{});
      for (std::size_t i = 0; i < rules.size(); ++i) {
        const KnownRules::Variant& v = it->second[i];
        if (PluralsReadGettext(&rules[i], plurals_internal::Text(v.nplurals, v.plural).c_str(), nullptr) <= 0)
          rules[i].nplurals = 0;  // unread: compared with nothing
      }
    }
    int files = 0;
    for (std::size_t i = 0; i < rules.size(); ++i) {
      PluralsComparison same;
      if (rules[i].nplurals && PluralsGettextCompare(&g, &rules[i], nullptr, &same) == PLURALS_SAME)
        files += it->second[i].files;
    }
    if (files > 0) {
      dir_out = dir;
      return files;
    }
  }
  return 0;
}

// The rule against the language's (its reference rule, reference.cpp):
// the same (no finding, unless CLDR says otherwise and real catalogs
// follow CLDR's), renumbered, a known variant or CLDR's (notes), or
// different (a warning).
void LanguageFindings(const PluralsGettext& g, const std::string& language, const KnownRules& known,
                      VerdictCache& cache, Items& out) {
  Reference ref;
  if (!ReferenceRule(language, ref)) {
    out.push_back({"unknown-language", "no built-in rule for the language " + tool::QuoteC(language) + " to compare with",
                   Severity::kNote});
    return;
  }
  const std::string whose =
      ref.whose + " (nplurals=" + Num(static_cast<uint64_t>(ref.nplurals)) + "; plural=" + ref.plural + ")";
  const std::string advice = AdviceFor(language, cache);
  const auto at = [](const PluralsComparison& c, const char* there) {
    return "n = " + Num(c.count) + " takes msgstr[" + std::to_string(c.form_a) + "] here, msgstr[" +
           std::to_string(c.form_b) + "] " + there;
  };
  PluralsComparison c;
  const int verdict = PluralsGettextCompare(&g, &ref.rule, nullptr, &c);
  std::string dir;
  if (verdict == PLURALS_SAME) {
    // The table's rule where CLDR's differs and real catalogs follow
    // CLDR's (Bengali's n != 1 against n > 1): which each says.
    PluralsComparison d;
    if (ref.other == Reference::kTableOnly &&
        PluralsGettextCompare(&g, &ref.cldr_rule, nullptr, &d) == PLURALS_DIFFERENT) {
      const int files = KnownVariantFiles(ref.cldr_rule, language, ref.code.c_str(), known, cache, dir);
      if (files >= 2)
        out.push_back({"cldr-differs",
                       "follows " + whose + ", where CLDR " + PluralsCldrVersion() + " says nplurals=" +
                           Num(static_cast<uint64_t>(ref.cldr_nplurals)) + "; plural=" + ref.cldr_plural + ": " +
                           at(d, "in CLDR's") + "; " + Num(static_cast<uint64_t>(files)) + " of the " +
                           Num(static_cast<uint64_t>(known.files.at(dir))) + " catalogs for " + dir +
                           " in the catalog data follow CLDR's",
                       Severity::kNote});
    }
    return;  // identical, or equivalent: proven for every count
  }
  if (verdict == PLURALS_RENUMBERED) {
    std::string map;
    for (uint32_t f = 0; f < g.nplurals; ++f)
      if (c.mapping[f] >= 0 && c.mapping[f] != static_cast<int>(f))
        map += (map.empty() ? "" : ", ") + std::string("msgstr[") + Num(f) + "] as msgstr[" +
               std::to_string(c.mapping[f]) + "]";
    out.push_back({"renumbered-forms",
                   "the same split of counts as " + whose +
                       ", numbered otherwise; header and msgstr order move together: either keep this header, or put " +
                       map + " in every entry and use " + advice + " (plurals-lint --fix does both)",
                   Severity::kNote});
    return;
  }
  const std::string where = verdict == PLURALS_DIFFERENT ? ": " + at(c, "there") : " (not proven the same)";
  // CLDR's own rule (Bengali's and Kannada's n > 1), said as such.
  PluralsGettext cldr;
  PluralsComparison same;
  const PluralsCldr* cldr_entry = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
  const bool is_cldr = !ref.cldr && cldr_entry && PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &cldr) &&
                       PluralsGettextCompare(&g, &cldr, nullptr, &same) == PLURALS_SAME;
  const int files = KnownVariantFiles(g, language, ref.code.c_str(), known, cache, dir);
  // One catalog may be this one: a variant is known when others use it,
  // and not a few copies of one mistake (a Czech catalog with Russian's
  // rule, a 3-form Arabic header): a tenth of the language's catalogs.
  const bool variant = files >= 2 && files * 10 >= known.files_with_rule.at(dir);
  // Finer than the language's: each of its forms takes counts of one form
  // of the language's only (Serbian's GNOME rule with a form for 1 alone,
  // two forms in Indonesian): translations that follow it show the right
  // forms.
  bool finer = false;
  if (verdict == PLURALS_DIFFERENT) {
    const std::size_t a = g.nplurals, b = ref.rule.nplurals;
    std::vector<uint64_t> overlap(a * b);
    finer = PluralsGettextOverlap(&g, &ref.rule, overlap.data(), overlap.size()) == 1;
    for (std::size_t k = 0; k < a && finer; ++k) {
      int forms = 0;
      for (std::size_t t = 0; t < b; ++t) forms += overlap[k * b + t] != 0;
      finer = forms <= 1;
    }
  }
  if (is_cldr || variant || finer) {
    std::string why = is_cldr ? "it is CLDR's cardinal rule for " + std::string(cldr_entry->locale) : "";
    if (finer && !is_cldr)
      why += (why.empty() ? "" : ", and ") +
             std::string("each of its forms takes counts of one of the language's forms only: translations that "
                         "follow it show the right forms");
    if (variant)
      why += (why.empty() ? "" : ", and ") + Num(static_cast<uint64_t>(files)) + " of the " +
             Num(static_cast<uint64_t>(known.files.at(dir))) + " catalogs for " + dir +
             " in the catalog data use this rule";
    out.push_back({"rule-variant", "differs from " + whose + where + ", but " + why, Severity::kNote});
    return;
  }
  out.push_back({"different-rule", "differs from " + whose + where + "; use " + advice});
}

RuleVerdict Verdict(const Catalog& c, const std::string& language, const KnownRules& known, VerdictCache& cache) {
  RuleVerdict r;
  const HeaderRule h = ReadHeaderRule(c);
  r.nplurals = h.nplurals;
  // glibc's fallback (n != 1, 2 forms) against the language's rule.
  Reference ref;
  PluralsGettext fallback;
  PluralsComparison same;
  const bool fallback_is_right = !language.empty() && ReferenceRule(language, ref) &&
                                 PluralsReadGettext(&fallback, "nplurals=2; plural=n != 1;", nullptr) == 2 &&
                                 ref.rule.nplurals == 2 &&
                                 PluralsGettextCompare(&fallback, &ref.rule, nullptr, &same) == PLURALS_SAME;
  r.language_forms = ref.found ? ref.nplurals : 0;
  r.english = language == "en" || language.rfind("en_", 0) == 0 || language.rfind("en@", 0) == 0;
  const bool has_rule = HeaderFindings(h, fallback_is_right, r.findings);
  const std::string advice = language.empty() ? "" : AdviceFor(language, cache);
  if (!has_rule) {
    if (!advice.empty() && !r.findings.empty()) r.findings.back().message += "; use " + advice;
  } else {
    const std::size_t before = r.findings.size();
    FormFindings(h.rule, h, r.findings);
    // A header whose nplurals or values are wrong: what to put instead.
    for (std::size_t i = before; i < r.findings.size() && !advice.empty(); ++i)
      if (r.findings[i].name == "nplurals-mismatch" || r.findings[i].name == "beyond-nplurals")
        r.findings[i].message += "; use " + advice;
    if (!language.empty()) LanguageFindings(h.rule, language, known, cache, r.findings);
  }
  // The counts each form takes: which forms must show the count.
  const std::size_t forms = h.rule.nplurals;
  std::vector<uint64_t> overlap(forms * forms);
  r.proven_counts = PluralsGettextOverlap(&h.rule, &h.rule, overlap.data(), overlap.size()) == 1;
  for (std::size_t k = 0; k < forms; ++k) r.form_counts.push_back(overlap[k * forms + k]);
  return r;
}

// The conversions of a format directive that prints a count, and whether
// `s` holds one: printf's (c-format and kin, python-format's %d, %(n)d) or
// a brace field ({0}, {n}: python-brace-format and kin).
bool HasCountDirective(const std::string& s, const std::string& format) {
  if (format.find("brace") != std::string::npos || format == "csharp-format" || format == "java-format" ||
      format == "javascript-format") {
    const std::size_t open = s.find('{');
    return open != std::string::npos && s.find('}', open) != std::string::npos;
  }
  auto in = [](char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; };
  for (std::size_t at = s.find('%'); at != std::string::npos; at = s.find('%', at + 1)) {
    std::size_t i = at + 1;
    if (i < s.size() && s[i] == '%') {  // a literal %
      at = i;
      continue;
    }
    if (i < s.size() && s[i] == '<') return s.find('>', i) != std::string::npos;  // %<PRId64>
    if (i < s.size() && s[i] == '(') {  // python's %(name)d
      i = s.find(')', i);
      if (i == std::string::npos) return false;
      ++i;
    }
    while (i < s.size() && in(s[i], "0123456789$#-+ '.*hlLqjztI")) ++i;
    if (i < s.size() && in(s[i], "diouxXsfFeEgGaAc")) return true;
  }
  return false;
}

bool AllSame(const Message& m) {
  return m.msgstr.size() > 1 &&
         std::all_of(m.msgstr.begin(), m.msgstr.end(), [&m](const std::string& s) { return s == m.msgstr[0]; });
}

void MessageFindings(const Message& m, const RuleVerdict& r, const std::string& path, std::vector<Finding>& out) {
  auto add = [&](const char* name, const std::string& message, Severity level = Severity::kWarning) {
    out.push_back(Finding{path, m.line, level, name, message, 1});
  };
  // Whether some count shows form k (unproven: taken as shown).
  const auto shown = [&r](std::size_t k) { return !r.proven_counts || (k < r.form_counts.size() && r.form_counts[k] > 0); };
  if (m.msgstr.size() != static_cast<std::size_t>(r.nplurals)) {
    // Translations beyond nplurals are never shown; a missing one is shown
    // as the msgid, unless no count takes its form.
    bool lost = m.msgstr.size() > static_cast<std::size_t>(r.nplurals);
    for (std::size_t k = m.msgstr.size(); k < static_cast<std::size_t>(r.nplurals); ++k) lost = lost || shown(k);
    add("plural-count",
        "the message has " + Num(m.msgstr.size()) + " translations, nplurals is " + Num(static_cast<uint64_t>(r.nplurals)),
        lost ? Severity::kWarning : Severity::kNote);
  }
  if (m.fuzzy) return;
  bool any = false, empty = false;
  for (const std::string& s : m.msgstr) (s.empty() ? empty : any) = true;
  if (any && empty)
    for (std::size_t k = 0; k < m.msgstr.size(); ++k)
      if (m.msgstr[k].empty()) add("empty-plural", "msgstr[" + Num(k) + "] is empty", shown(k) ? Severity::kWarning : Severity::kNote);
  if (!any) return;
  // Several forms in the language, not only in the header: Chinese text
  // under a copied two-form header rightly says the same twice. Measured
  // over the system's catalogs, one text in every form is nearly always a
  // right translation (Danish and Italian "byte", German "Fehler", a
  // Russian "всего ошибок: %lld" written to need no form), even where the
  // catalog's other messages tell the forms apart or none does: a note. A
  // warning only where the text is the English plural itself, copied into
  // every form: the program shows English there (unless the catalog is
  // for an English).
  const int forms = r.language_forms ? r.language_forms : r.nplurals;
  if (forms > 1 && AllSame(m)) {
    const bool copied = !r.english && m.msgstr[0] == m.msgid_plural &&
                        std::any_of(m.msgid_plural.begin(), m.msgid_plural.end(), [](char ch) {
                          return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
                        });
    add("same-translations",
        "all " + Num(m.msgstr.size()) + " translations are the same text, though the language has " +
            Num(static_cast<uint64_t>(forms)) + " forms" + (copied ? ": the msgid_plural, copied untranslated" : ""),
        copied ? Severity::kWarning : Severity::kNote);
  }
  if (m.format.empty() || !HasCountDirective(m.msgid_plural, m.format)) return;
  for (std::size_t k = 0; k < m.msgstr.size() && k < r.form_counts.size(); ++k) {
    // A form that takes exactly one count may say it in words.
    if (r.proven_counts && r.form_counts[k] <= 1) continue;
    if (!m.msgstr[k].empty() && !HasCountDirective(m.msgstr[k], m.format))
      add("missing-placeholder", "msgstr[" + Num(k) + "] has no placeholder for the count (" + m.format + "), but " +
                                     (r.proven_counts ? Num(r.form_counts[k]) + " counts" : std::string("several counts")) +
                                     " take it");
  }
}

}  // namespace

std::string HeaderField(const std::string& header, const std::string& name) {
  std::size_t length = 0;  // the library's field finder: the name in any case, as gettext's tools read it
  const char* value = PluralsHeaderField(header.data(), header.size(), name.c_str(), &length);
  return value ? std::string(value, length) : std::string();
}

HeaderRule ReadHeaderRule(const Catalog& c) {
  HeaderRule h{};
  h.has_header = c.has_header;
  // No header entry reads as an empty one: glibc's n != 1, 2 forms.
  PluralsReadHeader(&h.rule, c.header.data(), c.header.size(), &h.info);
  h.verdict = c.has_header ? tool::HeaderVerdict(h.info, c.header.data(), c.header.size()) : "";
  // What glibc takes the number of forms to be, for the messages.
  h.nplurals = h.info.status == PLURALS_HEADER_READ || h.info.status == PLURALS_HEADER_TRAPS ||
                       (h.info.status == PLURALS_HEADER_BEYOND && h.info.code == PLURALS_GETTEXT_BAD_NPLURALS)
                   ? (h.info.nplurals > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(h.info.nplurals))
                   : 2;
  return h;
}

KnownRules BuiltInRules() {
  KnownRules d;
  for (const tool::TsvRow& f : tool::ParseTsv(kCatalogData, 4)) {
    const int files = std::atoi(f[3].c_str());
    d.files[f[0]] += files;
    if (!f[2].empty() && !f[1].empty()) {
      d.variants[f[0]].push_back(KnownRules::Variant{f[2], f[1], files});
      d.files_with_rule[f[0]] += files;
    }
  }
  for (const tool::TsvRow& f : tool::ParseTsv(kLanguageNames, 2))
    if (!f[0].empty() && !f[1].empty()) d.names[Lower(f[0])] = f[1];
  return d;
}

std::string LanguageOf(const Catalog& c, const std::string& path, const KnownRules& known) {
  const std::string field = HeaderField(c.header, "Language");
  if (!field.empty()) {
    if (PluralsFindAnyLanguage(field.c_str())) return field;
    // "Polish", "Portuguese (Brazil)": a name, before it is called unknown.
    for (const std::string& name : {field, field.substr(0, field.find(" ("))}) {
      const auto it = known.names.find(Lower(name));
      if (it != known.names.end()) return it->second;
    }
    return field;
  }
  // LL/LC_MESSAGES/domain.mo
  const std::size_t messages = path.rfind("/LC_MESSAGES/");
  if (messages != std::string::npos) {
    const std::size_t start = path.rfind('/', messages - 1);
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       messages - (start == std::string::npos ? 0 : start + 1));
  }
  // pl.po, pt_BR.gmo
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  return PluralsFindAnyLanguage(name.c_str()) ? name : "";
}

std::vector<Finding> Lint(const Catalog& c, const std::string& path, const KnownRules& known, VerdictCache& cache) {
  std::vector<Finding> out;
  std::size_t plurals = 0;
  for (const Message& m : c.messages) plurals += m.plural;
  const std::string language = LanguageOf(c, path, known);
  // The verdict depends only on what glibc reads from the header: where
  // it found what, the number of forms, the expression, and the byte its
  // words quote.
  PluralsGettext served;
  PluralsHeader info;
  PluralsReadHeader(&served, c.header.data(), c.header.size(), &info);
  const auto none = [](std::size_t at) { return at == PLURALS_HEADER_NONE ? "-" : "+"; };
  // Offsets are in the words only of refusals.
  const bool refused = info.status != PLURALS_HEADER_READ;
  const std::string key =
      std::to_string(c.has_header) + "\n" + language + "\n" + std::to_string(info.status) + " " +
      std::to_string(info.code) + " " + (refused ? std::to_string(info.at) : "") + " " + std::to_string(info.nplurals) + " " +
      none(info.nplurals_at) + none(info.plural_at) + none(info.field_at) + "\n" +
      (info.plural_at == PLURALS_HEADER_NONE ? std::string() : c.header.substr(info.plural_at, info.plural_length)) +
      "\n" + (refused && info.at < c.header.size() ? c.header.substr(info.at, 1) : std::string());
  auto it = cache.verdicts.find(key);
  if (it == cache.verdicts.end()) it = cache.verdicts.emplace(key, Verdict(c, language, known, cache)).first;
  const RuleVerdict& r = it->second;
  // Without plural messages the rule still matters for those to come,
  // as a note; a form no count takes loses translations only where a
  // message holds one there.
  for (const RuleVerdict::Item& item : r.findings) {
    Severity level = plurals ? item.severity : Severity::kNote;
    if (level == Severity::kWarning && item.form >= 0 &&
        std::none_of(c.messages.begin(), c.messages.end(), [&item](const Message& m) {
          return m.plural && !m.fuzzy && static_cast<std::size_t>(item.form) < m.msgstr.size() &&
                 !m.msgstr[static_cast<std::size_t>(item.form)].empty();
        }))
      level = Severity::kNote;
    out.push_back(Finding{path, c.header_line, level, item.name,
                          item.message + " (" + Plural(plurals, "plural message", "plural messages") + ")", plurals});
  }
  // A rule that an earlier CLDR version gave the language: a note.
  const std::string history = refused ? "" : CldrHistoryMessage(key, language, served, cache.cldr_history);
  if (!history.empty())
    out.push_back(Finding{path, c.header_line, Severity::kNote, "cldr-history",
                          history + " (" + Plural(plurals, "plural message", "plural messages") + ")", plurals});
  for (const Message& m : c.messages)
    if (m.plural) MessageFindings(m, r, path, out);
  return out;
}

std::string Format(const Finding& f, bool json) {
  const char* severity = f.severity == Severity::kNote ? "note" : "warning";
  if (!json) return f.file + ":" + Num(f.line) + ": " + severity + ": " + f.name + ": " + f.message;
  return "{\"file\":" + tool::QuoteJson(f.file) + ",\"line\":" + Num(f.line) + ",\"severity\":\"" + severity +
         "\",\"name\":" + tool::QuoteJson(f.name) + ",\"message\":" + tool::QuoteJson(f.message) +
         ",\"affects\":" + Num(f.affects) + "}";
}

}  // namespace lint
