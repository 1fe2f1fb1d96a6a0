#include "lint.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <utility>

#include <plurals/plurals_cldr.h>
#include <plurals/plurals_gettext.h>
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
  std::string forms = Field(header, "Plural-Forms");
  if (forms.empty() && header.find("nplurals=") != std::string::npos) forms = header;  // as glibc looks
  if (forms.empty()) {
    if (has_plurals) add("no-plural-forms", "the header has no Plural-Forms; gettext uses n != 1 with 2 forms");
    return r;
  }
  static PluralsGettext g;
  std::size_t at = 0;
  const int read = PluralsReadGettext(&g, forms.c_str(), &at);
  if (read < 0) {
    const std::string instead = "; gettext uses n != 1 with 2 forms instead";
    if (read == PLURALS_GETTEXT_NO_NPLURALS) add("no-nplurals", "Plural-Forms has no nplurals=" + instead);
    else
      add("unreadable-plural", "Plural-Forms " + Quote(forms) + " does not read: " + PluralsGettextError(read) +
                                   " at byte " + Num(at) + instead);
    return r;
  }
  r.nplurals = read;
  PluralsGettextFacts facts;
  PluralsGettextAnalyze(&g, &facts);
  const std::string unproven = facts.proven ? "" : " (of the counts checked)";
  if (facts.beyond)
    add("beyond-nplurals", "count " + Num(facts.first_beyond) + " gives " +
                               Num(PluralsGettextValue(&g, facts.first_beyond, nullptr)) + ", not below nplurals " +
                               Num(g.nplurals) + "; gettext uses msgstr[0] there" + unproven);
  if (facts.divides_by_zero)
    add("division-by-zero", "count " + Num(facts.first_division_by_zero) +
                                " divides by zero; glibc stops the program there (SIGFPE)" + unproven);
  uint32_t used = 0;
  for (uint32_t k = 0; k < g.nplurals; ++k) {
    if (facts.reached[k / 32] >> (k % 32) & 1) {
      used = k + 1;
      continue;
    }
    add("unreachable-form", "no count gives form " + Num(k) + ": msgstr[" + Num(k) + "] is never shown" + unproven);
  }
  if (!facts.beyond && used != g.nplurals)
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
  const std::string key = std::to_string(c.has_header) + std::to_string(has_plurals) + "\n" + language + "\n" +
                          Field(c.header, "Plural-Forms") +
                          (Field(c.header, "Plural-Forms").empty() ? c.header : std::string());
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
