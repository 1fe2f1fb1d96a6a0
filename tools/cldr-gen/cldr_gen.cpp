// plurals-cldr-gen: writes the CLDR plural rules table (generated/cldr_data.cpp)
// from the CLDR data that ICU carries. For every locale ICU gives plural rules
// for, cardinal and ordinal, the rule restricted to whole numbers: the
// categories whole numbers reach, in CLDR's order (zero one two few many
// other), the last of them taking every count the others leave; as an equal
// gettext expression, and as a rule text where one is equal (proven by the
// library's own reader). Beside them, the full rules (fractions and the
// compact exponent included) as plain integer tables, and the category of
// every plural range, asked of ICU's number range formatter (ICU 68 and
// later). The library itself never links ICU.
//
//     plurals-cldr-gen > plurals/generated/cldr_data.cpp
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numberrangeformatter.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>
#include <unicode/ulocdata.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_gettext.h>

#include "cldr_rules.h"
#include "internal/header_text.h"

namespace {

struct Entry {
  std::string locale;
  std::string cfg;  // "" with has_cfg false: no rule text
  bool has_cfg = false;
  int nplurals = 0;
  std::string plural;
  std::string categories;
  std::string fraction_only;
};

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "plurals-cldr-gen: %s\n", why.c_str());
  std::exit(1);
}

Entry Make(const char* locale, UPluralType type) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(locale), type, status));
  if (U_FAILURE(status)) Die(std::string("no rules for ") + locale);
  std::string text;
  rules->getRules().toUTF8String(text);
  const cldr_rules::Integers ints = cldr_rules::ForIntegers(text);
  if (!ints.ok) Die(std::string("cannot read the rules of ") + locale + ": " + text);
  Entry e;
  e.locale = locale;
  e.nplurals = static_cast<int>(ints.categories.size());
  e.plural = ints.expression;
  for (const std::string& c : ints.categories) e.categories += (e.categories.empty() ? "" : " ") + c;
  for (const std::string& c : ints.fraction_only) e.fraction_only += (e.fraction_only.empty() ? "" : " ") + c;
  PluralsGettext g;
  const std::string header = plurals_header_text::Text(e.nplurals, e.plural);
  if (PluralsReadGettext(&g, header.c_str(), nullptr) != e.nplurals) Die("the expression does not read: " + header);
  PluralsGettextFindRule(&g);
  if (g.rule_reason == PLURALS_RULE_FOUND) {
    char cfg[PLURALS_WRITE_CFG_SIZE];
    if (PluralsWriteCfg(&g.rule, cfg, sizeof cfg) < 0) Die("no rule text for " + header);
    e.cfg = cfg;
    e.has_cfg = true;
  }
  return e;
}

// The entries' texts, each once, NUL-terminated, in the order of first
// use; the entries hold offsets into it (no pointers: a shared library
// then needs no load-time relocation for the table).
struct TextPool {
  std::string text;
  std::map<std::string, std::size_t> at;
  std::vector<std::pair<std::string, std::size_t>> literals;  // one per text, for the file: literal, offset

  std::size_t Add(const std::string& s) {
    auto found = at.find(s);
    if (found != at.end()) return found->second;
    const std::size_t offset = text.size();
    // Each text a literal of its own: "\0" then a digit would read as an
    // octal escape within one.
    literals.emplace_back("\"" + s + "\\0\"", offset);
    text += s;
    text += '\0';
    at.emplace(s, offset);
    return offset;
  }
};

constexpr std::size_t kNoText = 0xffff;  // cldr_data.h's kNoText: `cfg` NULL

std::string RowOf(TextPool& pool, const Entry& e) {
  const std::size_t offsets[] = {pool.Add(e.locale), e.has_cfg ? pool.Add(e.cfg) : kNoText, pool.Add(e.plural),
                                 pool.Add(e.categories), pool.Add(e.fraction_only)};
  std::string row = "{";
  for (std::size_t o : offsets) row += std::to_string(o) + ", ";
  return row + std::to_string(e.nplurals) + "}  // " + e.locale;
}

// The full rules of every entry, each distinct rule text once, as one
// generated selection function each: every relation a comparison joined by
// & and |, each category taken by a mask rather than a condition (no
// branch on the number), the conditions from the last category to the
// first, so that the first that holds is left.
struct Pools {
  std::vector<std::string> cases;       // the code of each rule set
  std::vector<std::string> categories;  // each rule set's categories, as a bit set
  std::map<std::string, int> by_text;
  std::map<std::vector<int>, int> tables;  // each table once: the rule set that has it first

  static std::string RelationCode(const cldr_rules::Relation& r, const std::string& locale, const std::string& text) {
    if (r.modulo && 1000000000000000000ull % r.modulo != 0)
      Die("a modulo that does not divide 10^18 in " + locale + ": " + text);
    const std::string operand = r.operand == 'n' ? "i" : std::string(1, r.operand);
    const std::string x = r.modulo ? operand + " % " + std::to_string(r.modulo) : operand;
    std::string in;
    for (const auto& range : r.ranges) {
      const std::string one = range.first == range.second
                                  ? "Eq(" + x + ", " + std::to_string(range.first) + ")"
                                  : "In(" + x + ", " + std::to_string(range.first) + ", " + std::to_string(range.second) + ")";
      in += (in.empty() ? "" : " | ") + one;
    }
    if (r.ranges.size() > 1) in = "(" + in + ")";
    // A long operand without modulo is beyond every interval; n is i only
    // when the fraction is zero.
    if (!r.modulo && (r.operand == 'n' || r.operand == 'i')) in += " & i_small";
    if (!r.modulo && (r.operand == 'f' || r.operand == 't')) in += " & f_small";
    if (r.operand == 'n') in += " & n_whole";
    if (r.negated) return "(1u ^ (" + in + "))";
    return in.find(" & ") == std::string::npos ? in : "(" + in + ")";  // & inside | is parenthesised
  }

  // A rule whose relations on the number read i (or n) mod 10 or mod 100,
  // or compare it with numbers below 100, as Russian's and Czech's: its
  // category depends only on i % 100, whether i is 100 or more (where it
  // is compared), and the values of its few other relations (v = 0, ...),
  // so a table of up to 200 << r bytes gives it at once, in place of the
  // comparisons with their moduli. Only where it saves comparisons: a
  // rule of one or two relations keeps them.
  struct Table {
    bool ok = false;
    std::string number;               // the code of the table's row (x) for the number
    std::vector<std::string> others;  // the other relations' code, bit b the b-th
    std::vector<int> categories;      // at [x << r | bits]
  };
  // A relation's code without its negation: a relation and its negation
  // share a bit.
  static std::string Positive(cldr_rules::Relation r, const std::string& locale, const std::string& text) {
    r.negated = false;
    return RelationCode(r, locale, text);
  }
  static Table TableOf(const cldr_rules::Full& full, const std::string& locale, const std::string& text) {
    Table t;
    bool modulo = false, plain = false;
    std::size_t relations = 0;
    auto bit = [&](const std::string& code) {
      for (std::size_t b = 0; b < t.others.size(); ++b)
        if (t.others[b] == code) return b;
      t.others.push_back(code);
      return t.others.size() - 1;
    };
    for (const cldr_rules::Condition& c : full.conditions)
      for (const cldr_rules::Conjunction& conj : c.disjunction)
        for (const cldr_rules::Relation& r : conj) {
          ++relations;
          if (r.operand == 'n' || r.operand == 'i') {
            if (r.modulo) {
              if (100 % r.modulo != 0) return t;
              modulo = true;
            } else {
              for (const auto& range : r.ranges)
                if (range.second >= 100) return t;
              plain = true;
            }
            if (r.operand == 'n') bit("n_whole");
          } else {
            bit(Positive(r, locale, text));
          }
        }
    if (!(modulo || plain) || t.others.size() > 3 || (!modulo && relations < 3)) return t;
    // The rows: x = i % 100 (+ 100 where i is 100 or more, when compared).
    const uint32_t rows = plain ? (modulo ? 200 : 101) : 100;
    t.number = plain ? (modulo ? "Mixed100(i, i_small)" : "Clamp100(i, i_small)") : "i % 100";
    const std::size_t r = t.others.size();
    for (uint32_t x = 0; x < rows; ++x) {
      const bool big = x >= 100;
      const uint32_t low = x % 100;
      for (uint32_t bits = 0; bits < (1u << r); ++bits) {
        auto holds = [&](const cldr_rules::Relation& rel) -> bool {
          if (rel.operand != 'n' && rel.operand != 'i')
            return ((bits >> bit(Positive(rel, locale, text))) & 1) != rel.negated;
          bool in = false;
          for (const auto& range : rel.ranges) {
            const uint32_t value = rel.modulo ? low % rel.modulo : low;
            in = in || (value >= range.first && value <= range.second);
          }
          if (!rel.modulo && big) in = false;
          if (rel.operand == 'n') in = in && (bits >> bit("n_whole") & 1);
          return in != rel.negated;
        };
        int category = 5;  // other
        for (const cldr_rules::Condition& c : full.conditions) {
          bool any_conj = false;
          for (const cldr_rules::Conjunction& conj : c.disjunction) {
            bool all = true;
            for (const cldr_rules::Relation& rel : conj) all = all && holds(rel);
            any_conj = any_conj || all;
          }
          if (any_conj) {
            category = c.category;
            break;
          }
        }
        t.categories.push_back(category);
      }
    }
    t.ok = true;
    return t;
  }

  int Add(const std::string& text, const std::string& locale) {
    auto found = by_text.find(text);
    if (found != by_text.end()) return found->second;
    const cldr_rules::Full full = cldr_rules::ForDecimals(text);
    if (!full.ok) Die("cannot read the rules of " + locale + " (" + full.why + "): " + text);
    std::string shown;  // ICU's text, its doubled spaces made single
    for (char c : text)
      if (c != ' ' || shown.empty() || shown.back() != ' ') shown += c;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const int index = static_cast<int>(cases.size());
    std::string body;
    static const char* const kValues[] = {"PLURALS_ZERO", "PLURALS_ONE", "PLURALS_TWO",
                                          "PLURALS_FEW",  "PLURALS_MANY", "PLURALS_OTHER"};
    const Table table = TableOf(full, locale, text);
    if (table.ok) {
      std::string index = table.number;
      if (!table.others.empty()) index = "(" + index + ") << " + std::to_string(table.others.size());
      for (std::size_t b = 0; b < table.others.size(); ++b)
        index += " | " + table.others[b] + (b ? " << " + std::to_string(b) : "");
      const int owner = tables.emplace(table.categories, static_cast<int>(cases.size())).first->second;
      body = "  return static_cast<PluralsCategory>(kTable" + std::to_string(owner) + "[" + index + "]);\n";
    }
    for (auto c = full.conditions.rbegin(); !table.ok && c != full.conditions.rend(); ++c) {
      std::string any;
      for (const cldr_rules::Conjunction& conj : c->disjunction) {
        std::string all;
        for (const cldr_rules::Relation& r : conj) all += (all.empty() ? "" : " & ") + RelationCode(r, locale, text);
        if (c->disjunction.size() > 1 && (conj.size() > 1 || all.front() != '(')) all = "(" + all + ")";
        any += (any.empty() ? "" : " | ") + all;
      }
      body += "  k = Pick(" + any + ", " + kValues[c->category] + ", k);\n";
    }
    // Only the operands the rule reads.
    auto uses = [&](const char* name) {
      const std::string word = name;
      for (std::size_t at = body.find(word); at != std::string::npos; at = body.find(word, at + 1)) {
        const auto part = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
        if ((at == 0 || !part(body[at - 1])) && (at + word.size() == body.size() || !part(body[at + word.size()])))
          return true;
      }
      return false;
    };
    std::string operands;
    for (const char* name : {"i", "f", "t", "v", "w", "c"})
      if (uses(name)) operands += std::string(operands.empty() ? "" : ", ") + name + " = d." + name;
    std::string code = "// " + shown + "\n" + "PluralsCategory Select" + std::to_string(index) +
                       "(const PluralsDecimal& d) noexcept {\n";
    if (!operands.empty()) code += "  const uint64_t " + operands + ";\n";
    if (uses("i_small")) code += "  const unsigned i_small = !d.i_big;\n";
    if (uses("f_small")) code += "  const unsigned f_small = !d.f_big;\n";
    if (uses("n_whole")) code += "  const unsigned n_whole = (d.t == 0) & !d.f_big;  // n is i\n";
    if (body.empty()) code += "  (void)d;\n";
    if (table.ok) {
      code += body + "}\n\n";
      std::string rows;
      const std::size_t row = std::size_t{10} << table.others.size();  // ten values of i % 100 a row
      for (std::size_t k = 0; k < table.categories.size(); ++k)
        rows += (k % row ? " " : "\n    ") + std::to_string(table.categories[k]) + ",";
      if (tables.at(table.categories) == index)
        code = "// The category of rule set " + std::to_string(index) + " at [" + table.number + " << " +
               std::to_string(table.others.size()) + " | its other relations' values]." +
               "\nconstexpr uint8_t kTable" + std::to_string(index) + "[" + std::to_string(table.categories.size()) +
               "] = {" + rows + "\n};\n\n" + code;
    } else {
      code += "  unsigned k = PLURALS_OTHER;\n" + body + "  return static_cast<PluralsCategory>(k);\n}\n\n";
    }
    cases.push_back(code);
    unsigned set = 0;
    for (int c : full.categories) set |= 1u << c;
    categories.push_back(std::to_string(set) + "  // " + shown);
    by_text.emplace(text, index);
    return index;
  }
};

std::string RulesText(const char* locale, UPluralType type) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(locale), type, status));
  if (U_FAILURE(status)) Die(std::string("no rules for ") + locale);
  std::string text;
  rules->getRules().toUTF8String(text);
  return text;
}

// A number with its visible fraction digits, as text ("1.50").
struct Sample {
  std::string text;
  int digits;
};

icu::number::LocalizedNumberFormatter Fixed(int digits) {
  return icu::number::NumberFormatter::withLocale(icu::Locale::getEnglish())
      .precision(icu::number::Precision::minMaxFraction(digits, digits))
      .grouping(UNUM_GROUPING_OFF);
}

// The category of a range of each two categories of a cardinal rule, as
// ICU's select gives it on a formatted range of two numbers of those
// categories; 0xff for pairs of which one is no category of the locale.
std::vector<int> Ranges(const char* locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(locale), UPLURAL_TYPE_CARDINAL, status));
  if (U_FAILURE(status)) Die(std::string("no rules for ") + locale);
  std::vector<Sample> candidates;
  for (int n = 0; n <= 200; ++n) candidates.push_back({std::to_string(n), 0});
  candidates.push_back({"1000000", 0});
  for (int n = 0; n <= 209; ++n) candidates.push_back({std::to_string(n / 10) + "." + std::to_string(n % 10), 1});
  for (int n = 0; n <= 199; ++n)
    candidates.push_back({std::to_string(n / 100) + "." + std::to_string(n / 10 % 10) + std::to_string(n % 10), 2});
  // The first number of each category.
  std::vector<const Sample*> of(cldr_rules::Order().size(), nullptr);
  for (const Sample& c : candidates) {
    icu::number::FormattedNumber f = Fixed(c.digits).formatDecimal(c.text.c_str(), status);
    std::string keyword;
    rules->select(f, status).toUTF8String(keyword);
    if (U_FAILURE(status)) Die("cannot select " + c.text);
    for (std::size_t k = 0; k < of.size(); ++k)
      if (cldr_rules::Order()[k] == keyword && !of[k]) of[k] = &c;
  }
  std::unique_ptr<icu::StringEnumeration> keywords(rules->getKeywords(status));
  std::vector<bool> present(of.size(), false);
  while (const char* k = keywords->next(nullptr, status))
    for (std::size_t i = 0; i < of.size(); ++i)
      if (cldr_rules::Order()[i] == k) present[i] = true;
  for (std::size_t k = 0; k < of.size(); ++k)
    if (present[k] && !of[k]) Die(std::string("no number of category ") + cldr_rules::Order()[k] + " in " + locale);
  std::vector<int> table(36, 0xff);
  for (std::size_t s = 0; s < of.size(); ++s) {
    for (std::size_t e = 0; e < of.size(); ++e) {
      if (!present[s] || !present[e]) continue;
      auto formatter = icu::number::NumberRangeFormatter::withLocale(icu::Locale::getEnglish())
                           .numberFormatterFirst(icu::number::NumberFormatter::with()
                               .precision(icu::number::Precision::minMaxFraction(of[s]->digits, of[s]->digits)))
                           .numberFormatterSecond(icu::number::NumberFormatter::with()
                               .precision(icu::number::Precision::minMaxFraction(of[e]->digits, of[e]->digits)))
                           .identityFallback(UNUM_IDENTITY_FALLBACK_RANGE);
      const icu::Formattable first(of[s]->text.c_str(), status), second(of[e]->text.c_str(), status);
      icu::number::FormattedNumberRange range = formatter.formatFormattableRange(first, second, status);
      std::string keyword;
      rules->select(range, status).toUTF8String(keyword);
      if (U_FAILURE(status)) Die(std::string("cannot select a range in ") + locale);
      for (std::size_t k = 0; k < of.size(); ++k)
        if (cldr_rules::Order()[k] == keyword) table[s * 6 + e] = static_cast<int>(k);
      if (table[s * 6 + e] == 0xff) Die("no category for a range in " + std::string(locale));
    }
  }
  return table;
}

template <typename T>
void Array(const char* declaration, const std::vector<T>& items) {
  std::printf("%s = {\n", declaration);
  // An item's "  // comment" goes after its comma.
  for (const T& item : items) {
    const std::size_t comment = item.find("  // ");
    if (comment == std::string::npos) std::printf("    %s,\n", item.c_str());
    else std::printf("    %s,%s\n", item.substr(0, comment).c_str(), item.substr(comment).c_str());
  }
  std::printf("};\n\n");
}

}  // namespace

int main() {
  UErrorCode status = U_ZERO_ERROR;
  UVersionInfo cldr;
  ulocdata_getCLDRVersion(cldr, &status);
  if (U_FAILURE(status)) Die("no CLDR version");
  std::unique_ptr<icu::StringEnumeration> locales(icu::PluralRules::getAvailableLocales(status));
  if (U_FAILURE(status)) Die("no locales");
  std::vector<std::string> names;
  while (const char* id = locales->next(nullptr, status)) names.push_back(id);
  std::sort(names.begin(), names.end());  // byte order: the lookup searches by halves
  std::vector<Entry> cardinal, ordinal;
  for (const std::string& name : names) {
    cardinal.push_back(Make(name.c_str(), UPLURAL_TYPE_CARDINAL));
    ordinal.push_back(Make(name.c_str(), UPLURAL_TYPE_ORDINAL));
  }
  std::printf("// Generated by tools/cldr-gen (plurals-cldr-gen) from the CLDR %d.%d data of ICU %s;\n"
              "// do not edit. The CLDR plural rules of every locale ICU has them for,\n"
              "// cardinal and ordinal, sorted by locale: restricted to whole numbers in\n"
              "// the entries, in full in the tables after them; and the plural ranges.\n"
              "#include \"internal/cldr_data.h\"\n"
              "#include \"internal/decimal.h\"\n\n"
              "namespace plurals_cldr_data {\n\n"
              "const char kVersion[] = \"%d.%d\";\n\n",
              cldr[0], cldr[1], U_ICU_VERSION, cldr[0], cldr[1]);
  TextPool text_pool;
  std::vector<std::string> cardinal_rows, ordinal_rows;
  for (const Entry& e : cardinal) cardinal_rows.push_back(RowOf(text_pool, e));
  for (const Entry& e : ordinal) ordinal_rows.push_back(RowOf(text_pool, e));
  if (text_pool.text.size() >= kNoText) Die("the texts need more than 16-bit offsets");
  std::printf("// The entries: offsets into kPool of locale, cfg (%zu: none), plural,\n"
              "// categories and fraction_only, then nplurals.\n\n",
              kNoText);
  Array("const Row kCardinalRows[]", cardinal_rows);
  Array("const Row kOrdinalRows[]", ordinal_rows);
  std::printf("const int kCount = %d;\n\n", static_cast<int>(names.size()));
  std::printf("const char kPool[] =\n");
  for (std::size_t k = 0; k < text_pool.literals.size(); ++k)
    std::printf("    %s%s  // %zu\n", text_pool.literals[k].first.c_str(),
                k + 1 == text_pool.literals.size() ? ";" : "", text_pool.literals[k].second);
  std::printf("\n");
  std::printf("// Built from the rows on first use: the cardinal entries, then the\n"
              "// ordinal ones; each one's selection from text beside it.\n"
              "PluralsCldr entries[%d];\n"
              "SelectTextFunction entry_select_text[%d];\n\n",
              2 * static_cast<int>(names.size()), 2 * static_cast<int>(names.size()));

  Pools pools;
  std::vector<std::string> cardinal_rules, ordinal_rules, range_index, range_tables;
  std::map<std::vector<int>, int> tables;
  for (const std::string& name : names) {
    cardinal_rules.push_back(std::to_string(pools.Add(RulesText(name.c_str(), UPLURAL_TYPE_CARDINAL), name)) + "  // " + name);
    ordinal_rules.push_back(std::to_string(pools.Add(RulesText(name.c_str(), UPLURAL_TYPE_ORDINAL), name)) + "  // " + name);
    const std::vector<int> table = Ranges(name.c_str());
    auto [at, fresh] = tables.emplace(table, static_cast<int>(tables.size()));
    if (fresh) {
      std::string row = "{";
      for (std::size_t k = 0; k < table.size(); ++k) row += (k ? ", " : "") + std::to_string(table[k]);
      range_tables.push_back(row + "}");
    }
    range_index.push_back(std::to_string(at->second) + "  // " + name);
  }
  std::printf("// The full rules, fractions and the compact exponent included.\n\n");
  Array("const uint8_t kRuleSetCategories[]", pools.categories);
  std::printf("namespace {\n\n"
              "inline unsigned Eq(uint64_t x, uint64_t a) { return x == a; }\n"
              "inline unsigned In(uint64_t x, uint64_t lo, uint64_t hi) { return x - lo <= hi - lo; }\n"
              "// The row of a rule's table for i: i itself below 100, else 100\n"
              "// (Clamp100), or i %% 100 and 100 more at 100 or more (Mixed100).\n"
              "inline uint64_t Clamp100(uint64_t i, unsigned small) { return (i < 100) & small ? i : 100; }\n"
              "inline uint64_t Mixed100(uint64_t i, unsigned small) { return i %% 100 + ((i < 100) & small ? 0 : 100); }\n"
              "// `category` where `holds`, else k: a mask, which the compiler keeps\n"
              "// (a condition it may turn into a branch, mispredicted on a mix).\n"
              "inline unsigned Pick(unsigned holds, unsigned category, unsigned k) {\n"
              "  return k ^ ((k ^ category) & (0u - holds));\n"
              "}\n\n");
  for (const std::string& code : pools.cases) std::printf("%s", code.c_str());
  std::printf("}  // namespace\n\n");
  std::vector<std::string> functions;
  for (std::size_t k = 0; k < pools.cases.size(); ++k) functions.push_back("Select" + std::to_string(k));
  // Each also with the reading of the text, inlined: the operands in
  // registers, and only those the rule reads computed. Stored at run time,
  // by code: a constant table of function pointers would be relocated at
  // load time.
  std::printf("SelectFunction select[%zu];\nSelectTextFunction select_text[%zu];\n\n", functions.size(),
              functions.size());
  std::printf("void FillSelect() noexcept {\n");
  for (std::size_t k = 0; k < functions.size(); ++k)
    std::printf("  select[%zu] = %s;\n  select_text[%zu] = plurals_decimal::SelectText<%s>;\n", k, functions[k].c_str(), k,
                functions[k].c_str());
  std::printf("}\n\n");
  Array("const uint16_t kCardinalRules[]", cardinal_rules);
  Array("const uint16_t kOrdinalRules[]", ordinal_rules);
  std::printf("// Plural ranges, from ICU's number range formatter.\n\n");
  Array("const uint8_t kRangeTables[][36]", range_tables);
  Array("const uint16_t kCardinalRanges[]", range_index);
  std::printf("}  // namespace plurals_cldr_data\n");
  return 0;
}
