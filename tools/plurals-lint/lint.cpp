#include "lint.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include "explain.h"
#include "text.h"
#include "tsv.h"

namespace lint {
namespace {

// The catalog data the language table was built from, built in:
// language, nplurals, plural, files, ...
const char kCatalogData[] =
#include "catalog_data.inc"
    ;

struct Variant {
  std::string plural, nplurals;
  int files;
};

// The rules real catalogs of each language directory carry, and how many
// catalogs of that directory there are.
struct Data {
  std::map<std::string, std::vector<Variant>> variants;
  std::map<std::string, int> files;
};

const Data& CatalogData() {
  static const Data data = [] {
    Data d;
    for (const tool::TsvRow& f : tool::ParseTsv(kCatalogData, 4)) {
      const int files = std::atoi(f[3].c_str());
      d.files[f[0]] += files;
      if (!f[2].empty() && !f[1].empty()) d.variants[f[0]].push_back(Variant{f[2], f[1], files});
    }
    return d;
  }();
  return data;
}

std::string Field(const std::string& header, const std::string& name) {
  std::stringstream in(header);
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, name.size() + 1, name + ":") == 0) {
      std::string value = line.substr(name.size() + 1);
      value.erase(0, value.find_first_not_of(" \t"));
      value.erase(value.find_last_not_of(" \t\r") + 1);
      return value;
    }
  return "";
}

std::string Num(uint64_t v) { return std::to_string(v); }

using explain::Quote;

// The forms of a rule in words for a message: "msgstr[0] gets 1, 21, ...".
struct Result {
  std::vector<std::pair<std::string, std::string>> findings;  // name, message
  int nplurals = 2;  // what gettext uses for the messages
};

// What the header and the language say, the same for every catalog with
// the same Plural-Forms and language: worked out once.
Result CheckRule(bool has_header, const std::string& header, const std::string& language, bool has_plurals) {
  Result r;
  auto add = [&r](const std::string& name, const std::string& message) { r.findings.emplace_back(name, message); };
  if (!has_header) {
    if (has_plurals) add("no-header", "the catalog has no header entry; gettext uses n != 1 with 2 forms");
    return r;
  }
  // The rule as glibc reads the header, each refusal worded by whose rule it is.
  static PluralsGettext g;
  PluralsHeader info;
  PluralsReadHeader(&g, header.data(), header.size(), &info);
  const std::string reading = explain::HeaderVerdict(info, header.data(), header.size());
  switch (info.status) {
    case PLURALS_HEADER_ABSENT:
      if (has_plurals) add("no-plural-forms", "the header has " + reading);
      return r;
    case PLURALS_HEADER_FALLBACK:
      add(info.code == PLURALS_GETTEXT_NO_NPLURALS ? "no-nplurals" : "unreadable-plural", reading);
      return r;
    case PLURALS_HEADER_TRAPS:
      add("division-by-zero", reading);
      break;
    case PLURALS_HEADER_BEYOND:
      add("beyond-bounds", reading);
      if (info.code != PLURALS_GETTEXT_BAD_NPLURALS) return r;
      break;
    default:
      if (!reading.empty()) add("nplurals-mismatch", reading);
  }
  // What glibc takes the number of forms to be, for the messages.
  r.nplurals = info.nplurals > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(info.nplurals);
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  const std::string unproven = facts.proven ? "" : " (of the counts checked)";
  if (facts.beyond)
    add("beyond-nplurals", "count " + Num(facts.first_beyond) + " gives " +
                               Num(PluralsGettextValue(&g, facts.first_beyond, nullptr)) + ", not below nplurals " +
                               Num(g.nplurals) + "; gettext uses msgstr[0] there" + unproven);
  if (facts.divides_by_zero && info.status != PLURALS_HEADER_TRAPS)
    add("division-by-zero", "count " + Num(facts.first_division_by_zero) +
                                " divides by zero; glibc stops the program there (SIGFPE)" + unproven);
  uint32_t used = 0;
  // nplurals 0 (served as one form) and above the bound are said above.
  const bool own_forms = info.nplurals >= 1 && info.nplurals <= PLURALS_GETTEXT_MAX_FORMS;
  for (uint32_t k = 0; own_forms && k < g.nplurals; ++k) {
    if (facts.reached[k / 32] >> (k % 32) & 1) {
      used = k + 1;
      continue;
    }
    add("unreachable-form", "no count gives form " + Num(k) + ": msgstr[" + Num(k) + "] is never shown" + unproven);
  }
  if (own_forms && !facts.beyond && used != g.nplurals)
    add("nplurals-mismatch", "nplurals is " + Num(g.nplurals) + ", but the expression gives only forms 0.." +
                                 Num(used ? used - 1 : 0) + unproven);
  if (language.empty()) return r;
  static PluralsGettext want;
  if (!PluralsLanguageRule(language.c_str(), &want)) {
    add("unknown-language", "no built-in rule for the language " + Quote(language) + " to compare with");
    return r;
  }
  const PluralsLanguage* entry = PluralsFindAnyLanguage(language.c_str());
  const std::string whose = "the rule of " + std::string(entry->code) + " (nplurals=" + Num(entry->nplurals) +
                            "; plural=" + entry->plural + ")";
  PluralsComparison c;
  const int verdict = PluralsGettextCompare(&g, &want, nullptr, &c);
  if (verdict == PLURALS_SAME) return r;  // identical, or equivalent: proven for every count
  if (verdict == PLURALS_RENUMBERED) {
    std::string map;
    for (uint32_t f = 0; f < g.nplurals; ++f)
      if (c.mapping[f] >= 0 && c.mapping[f] != static_cast<int>(f))
        map += (map.empty() ? "" : ", ") + std::string("msgstr[") + Num(f) + "] as msgstr[" +
               std::to_string(c.mapping[f]) + "]";
    add("renumbered-forms", "the same split of counts as " + whose + ", numbered otherwise: to agree, put " + map);
    return r;
  }
  // A variant real catalogs of the language use, or CLDR's rule.
  const Data& data = CatalogData();
  for (const std::string& dir : {language, std::string(entry->code)}) {
    auto it = data.variants.find(dir);
    if (it == data.variants.end()) continue;
    for (const Variant& v : it->second) {
      static PluralsGettext other;
      const std::string h = "nplurals=" + v.nplurals + "; plural=" + v.plural + ";";
      PluralsComparison same;
      if (PluralsReadGettext(&other, h.c_str(), nullptr) > 0 &&
          PluralsGettextCompare(&g, &other, nullptr, &same) == PLURALS_SAME) {
        add("rule-variant", "differs from " + whose + ", but " + Num(v.files) + " of the " +
                                Num(data.files.at(dir)) + " catalogs for " + dir +
                                " in the catalog data use this rule");
        return r;
      }
    }
  }
  static PluralsGettext cldr;
  PluralsComparison same;
  if (PluralsCldrRule(language.c_str(), PLURALS_CARDINAL, &cldr) &&
      PluralsGettextCompare(&g, &cldr, nullptr, &same) == PLURALS_SAME) {
    add("rule-variant", "differs from " + whose + ", but it is CLDR's cardinal rule for " +
                            PluralsFindCldr(language.c_str(), PLURALS_CARDINAL)->locale);
    return r;
  }
  if (verdict == PLURALS_DIFFERENT)
    add("different-rule", "differs from " + whose + ": n = " + Num(c.count) + " takes msgstr[" +
                              std::to_string(c.form_a) + "] here, msgstr[" + std::to_string(c.form_b) + "] there");
  else
    add("different-rule", "not proven the same as " + whose);
  return r;
}

}  // namespace

std::string LanguageOf(const Catalog& c, const std::string& path) {
  const std::string field = Field(c.header, "Language");
  if (!field.empty()) return field;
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

std::vector<Finding> Lint(const Catalog& c, const std::string& path) {
  std::vector<Finding> out;
  bool has_plurals = false;
  for (const Message& m : c.messages) has_plurals = has_plurals || m.plural;
  const std::string language = LanguageOf(c, path);
  static std::map<std::string, Result> seen;
  // The same for every catalog whose header glibc reads alike.
  PluralsGettext served;
  PluralsHeader info;
  PluralsReadHeader(&served, c.header.data(), c.header.size(), &info);
  const std::string expression =
      info.plural_at == PLURALS_HEADER_NONE ? "-" : c.header.substr(info.plural_at, info.plural_length);
  const std::string key = std::to_string(c.has_header) + std::to_string(has_plurals) + "\n" + language + "\n" +
                          std::to_string(info.status) + " " + std::to_string(info.code) + " " +
                          std::to_string(info.at) + " " + std::to_string(info.nplurals) + " " +
                          std::to_string(info.field_at == PLURALS_HEADER_NONE) + "\n" + expression;
  auto it = seen.find(key);
  if (it == seen.end()) it = seen.emplace(key, CheckRule(c.has_header, c.header, language, has_plurals)).first;
  const Result& r = it->second;
  for (const auto& [name, message] : r.findings) out.push_back(Finding{path, c.header_line, name, message});
  for (const Message& m : c.messages) {
    if (!m.plural) continue;
    if (m.msgstr.size() != static_cast<std::size_t>(r.nplurals))
      out.push_back(Finding{path, m.line, "plural-count",
                            "the message has " + Num(m.msgstr.size()) + " translations, nplurals is " +
                                Num(r.nplurals)});
    if (m.fuzzy) continue;
    bool any = false, empty = false;
    for (const std::string& s : m.msgstr) (s.empty() ? empty : any) = true;
    if (any && empty)
      for (std::size_t k = 0; k < m.msgstr.size(); ++k)
        if (m.msgstr[k].empty())
          out.push_back(Finding{path, m.line, "empty-plural", "msgstr[" + Num(k) + "] is empty"});
  }
  return out;
}

std::string Format(const Finding& f, bool json) {
  if (!json) return f.file + ":" + Num(f.line) + ": warning: " + f.name + ": " + f.message;
  const auto j = tool::QuoteJson;
  return "{\"file\":" + j(f.file) + ",\"line\":" + Num(f.line) + ",\"name\":" + j(f.name) +
         ",\"message\":" + j(f.message) + "}";
}

}  // namespace lint
