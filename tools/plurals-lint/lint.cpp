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

#include "explain.h"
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
bool HeaderFindings(const HeaderRule& h, Items& out) {
  if (!h.has_header) {
    out.push_back({"no-header", "the catalog has no header entry; glibc uses n != 1 with 2 forms"});
    return false;
  }
  switch (h.info.status) {
    case PLURALS_HEADER_ABSENT:
      out.push_back({"no-plural-forms", "the header has " + h.verdict});
      return false;
    case PLURALS_HEADER_FALLBACK:
      out.push_back({h.info.code == PLURALS_GETTEXT_NO_NPLURALS ? "no-nplurals" : "unreadable-plural", h.verdict});
      return false;
    case PLURALS_HEADER_TRAPS:
      out.push_back({"division-by-zero", h.verdict});
      return true;
    case PLURALS_HEADER_BEYOND:
      out.push_back({"beyond-bounds", h.verdict});
      return h.info.code == PLURALS_GETTEXT_BAD_NPLURALS;  // served with the bound's forms
    default:
      if (!h.verdict.empty()) out.push_back({"nplurals-mismatch", h.verdict});
      return true;
  }
}

// The rule's own forms, decided for every count (or said to be sampled).
// `own`: the rule is the language table's own, nplurals included, so a
// form it leaves unused is the language's convention (Macedonian keeps a
// third form for the catalogs' sake), not the catalog's fault. `h`: a
// division by zero glibc traps on and an nplurals of 0 or above the bound
// are said in the header's own words already.
void FormFindings(const PluralsGettext& g, const HeaderRule& h, bool own, Items& out) {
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
  for (uint32_t k = 0; k < g.nplurals; ++k) {
    if (facts.reached[k / 32] >> (k % 32) & 1) {
      used = k + 1;
      continue;
    }
    if (own) continue;
    out.push_back({"unreachable-form", "no count gives form " + Num(k) + ": msgstr[" + Num(k) + "] is never shown" +
                                           unproven});
  }
  // A value beyond nplurals is already said: the forms below it are not
  // then also a mismatch.
  if (!facts.beyond && !own && used != g.nplurals)
    out.push_back({"nplurals-mismatch", "nplurals is " + Num(g.nplurals) + ", but the expression gives only forms 0.." +
                                            Num(used ? used - 1 : 0) + unproven});
}

std::string HeaderLine(int nplurals, const char* plural) {
  return "Plural-Forms: nplurals=" + Num(static_cast<uint64_t>(nplurals)) + "; plural=" + plural + ";";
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
        if (PluralsReadGettext(&rules[i], plurals_header_text::Text(v.nplurals, v.plural).c_str(), nullptr) <= 0)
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

// The rule against the language's: the same (no finding), renumbered,
// a known variant, or different.
void LanguageFindings(const PluralsGettext& g, const std::string& language, const KnownRules& known,
                      VerdictCache& cache, Items& out) {
  PluralsGettext want;
  if (!PluralsLanguageRule(language.c_str(), &want)) {
    out.push_back({"unknown-language", "no built-in rule for the language " + tool::QuoteC(language) +
                                           " to compare with"});
    return;
  }
  const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
  const std::string whose = "the rule of " + std::string(entry->code) + " (nplurals=" +
                            Num(static_cast<uint64_t>(entry->nplurals)) + "; plural=" + entry->plural + ")";
  const std::string advice = AdviceFor(language, cache);
  PluralsComparison c;
  const int verdict = PluralsGettextCompare(&g, &want, nullptr, &c);
  if (verdict == PLURALS_SAME) return;  // identical, or equivalent: proven for every count
  if (verdict == PLURALS_RENUMBERED) {
    std::string map;
    for (uint32_t f = 0; f < g.nplurals; ++f)
      if (c.mapping[f] >= 0 && c.mapping[f] != static_cast<int>(f))
        map += (map.empty() ? "" : ", ") + std::string("msgstr[") + Num(f) + "] as msgstr[" +
               std::to_string(c.mapping[f]) + "]";
    out.push_back({"renumbered-forms", "the same split of counts as " + whose +
                                           ", numbered otherwise; header and msgstr order move together: "
                                           "either keep this header, or put " +
                                           map + " in every entry and use " + advice +
                                           " (plurals-lint --fix does both)"});
    return;
  }
  const std::string where =
      verdict == PLURALS_DIFFERENT
          ? ": n = " + Num(c.count) + " takes msgstr[" + std::to_string(c.form_a) + "] here, msgstr[" +
                std::to_string(c.form_b) + "] there"
          : " (not proven the same)";
  std::string dir;
  const int files = KnownVariantFiles(g, language, entry->code, known, cache, dir);
  // One catalog may be this one: a variant is known when others use it,
  // and not a few copies of one mistake (a Czech catalog with Russian's
  // rule, a 3-form Arabic header): a tenth of the language's catalogs.
  if (files >= 2 && files * 10 >= known.files_with_rule.at(dir)) {
    out.push_back({"rule-variant", "differs from " + whose + where + ", but " + Num(static_cast<uint64_t>(files)) +
                                       " of the " + Num(static_cast<uint64_t>(known.files.at(dir))) +
                                       " catalogs for " + dir + " in the catalog data use this rule"});
    return;
  }
  PluralsGettext cldr;
  PluralsComparison same;
  if (PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &cldr) &&
      PluralsGettextCompare(&g, &cldr, nullptr, &same) == PLURALS_SAME) {
    out.push_back({"rule-variant", "differs from " + whose + where + ", but it is CLDR's cardinal rule for " +
                                       PluralsFindCldr(language.c_str(), PLURALS_CARDINAL)->locale});
    return;
  }
  out.push_back({"different-rule", "differs from " + whose + where + "; use " + advice});
}

RuleVerdict Verdict(const Catalog& c, const std::string& language, const KnownRules& known, VerdictCache& cache) {
  RuleVerdict r;
  const HeaderRule h = ReadHeaderRule(c);
  r.nplurals = h.nplurals;
  const PluralsLanguage* entry = language.empty() ? nullptr : PluralsFindAnyLanguage(language.c_str());
  r.language_forms = entry ? entry->nplurals : 0;
  const bool has_rule = HeaderFindings(h, r.findings);
  const std::string advice = language.empty() ? "" : AdviceFor(language, cache);
  if (!has_rule) {
    if (!advice.empty() && !r.findings.empty()) r.findings.back().message += "; use " + advice;
  } else {
    PluralsGettext want;
    PluralsComparison same;
    const bool own = entry && PluralsLanguageRule(language.c_str(), &want) && want.nplurals == h.rule.nplurals &&
                     h.info.nplurals == h.rule.nplurals &&
                     PluralsGettextCompare(&h.rule, &want, nullptr, &same) == PLURALS_SAME;
    const std::size_t before = r.findings.size();
    FormFindings(h.rule, h, own, r.findings);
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

void MessageFindings(const Message& m, const RuleVerdict& r, const std::string& path, std::vector<Finding>& out) {
  auto add = [&](const char* name, const std::string& message) {
    out.push_back(Finding{path, m.line, Severity::kWarning, name, message, 1});
  };
  if (m.msgstr.size() != static_cast<std::size_t>(r.nplurals))
    add("plural-count", "the message has " + Num(m.msgstr.size()) + " translations, nplurals is " +
                            Num(static_cast<uint64_t>(r.nplurals)));
  if (m.fuzzy) return;
  bool any = false, empty = false;
  for (const std::string& s : m.msgstr) (s.empty() ? empty : any) = true;
  if (any && empty)
    for (std::size_t k = 0; k < m.msgstr.size(); ++k)
      if (m.msgstr[k].empty()) add("empty-plural", "msgstr[" + Num(k) + "] is empty");
  if (!any) return;
  // Several forms in the language, not only in the header: Chinese text
  // under a copied two-form header rightly says the same twice.
  const int forms = r.language_forms ? r.language_forms : r.nplurals;
  if (forms > 1 && m.msgstr.size() > 1 &&
      std::all_of(m.msgstr.begin(), m.msgstr.end(), [&m](const std::string& s) { return s == m.msgstr[0]; }))
    add("same-translations", "all " + Num(m.msgstr.size()) + " translations are the same text, though the language has " +
                                 Num(static_cast<uint64_t>(forms)) + " forms");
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
  h.verdict = c.has_header ? explain::HeaderVerdict(h.info, c.header.data(), c.header.size()) : "";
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

std::string AdviceFor(const std::string& language, VerdictCache& cache) {
  const auto known = cache.advice.find(language);
  if (known != cache.advice.end()) return known->second;
  std::string& advice = cache.advice[language];
  const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
  if (!entry) return "";
  advice = "\"" + HeaderLine(entry->nplurals, entry->plural) + "\"";
  PluralsGettext table, cldr;
  PluralsComparison c;
  if (PluralsLanguageRule(language.c_str(), &table) && PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &cldr) &&
      PluralsGettextCompare(&table, &cldr, nullptr, &c) != PLURALS_SAME) {
    const PluralsCldr* e = PluralsFindCldr(language.c_str(), PLURALS_CARDINAL);
    advice += " (CLDR " + std::string(PluralsCldrVersion()) + ": \"" + HeaderLine(e->nplurals, e->plural) + "\")";
  }
  return advice;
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
  // Without plural messages the rule still matters for those to come.
  for (const RuleVerdict::Item& item : r.findings)
    out.push_back(Finding{path, c.header_line, plurals ? Severity::kWarning : Severity::kNote, item.name,
                          item.message + " (" + Plural(plurals, "plural message", "plural messages") + ")", plurals});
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
