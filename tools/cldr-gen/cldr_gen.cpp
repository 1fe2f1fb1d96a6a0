// plurals-cldr-gen: writes the CLDR plural rules tables
// (plurals/generated/cldr_data.cpp and cldr_sizes.h) from the consortium's
// JSON data in data/cldr: one folder per CLDR version, the newest the
// table's. For every locale of the newest, cardinal and ordinal, the rule
// restricted to whole numbers: the categories whole numbers reach, in
// CLDR's order (zero one two few many other), the last of them taking
// every count the others leave; as an equal gettext expression, and as a
// rule text where one is equal (proven by the library's own reader).
// Beside them, the full rules (fractions and the compact exponent
// included) as generated selection functions, the plural ranges, and each
// locale's history: the earlier rules of every locale whose rules changed
// in meaning since the oldest version, with the versions.
//
//     plurals-cldr-gen data/cldr plurals/generated
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_gettext.h>

#include "cldr_rules.h"
#include "cldr_source.h"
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

Entry Make(const std::string& locale, const std::string& text) {
  const cldr_rules::Integers ints = cldr_rules::ForIntegers(text);
  if (!ints.ok) Die("cannot read the rules of " + locale + ": " + text);
  Entry e;
  e.locale = locale;
  e.nplurals = static_cast<int>(ints.categories.size());
  e.plural = ints.expression;
  for (const std::string& c : ints.categories) e.categories += (e.categories.empty() ? "" : " ") + c;
  for (const std::string& c : ints.fraction_only) e.fraction_only += (e.fraction_only.empty() ? "" : " ") + c;
  PluralsGettext g;
  const std::string header = plurals_internal::Text(e.nplurals, e.plural);
  if (PluralsReadGettext(&g, header.c_str(), nullptr) != e.nplurals) Die("the expression does not read: " + header);
  if (PluralsGettextFindRule(&g) == 1) {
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
  std::vector<std::string> texts;       // each rule set's CLDR text
  std::vector<unsigned> sets;           // each rule set's categories, bit c for category c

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
    std::string shown = text;  // "other: " ends it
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
    sets.push_back(set);
    texts.push_back(shown);
    by_text.emplace(text, index);
    return index;
  }
};

template <typename T>
void Array(std::FILE* out, const char* declaration, const std::vector<T>& items) {
  std::fprintf(out, "%s = {\n", declaration);
  // An item's "  // comment" goes after its comma.
  for (const T& item : items) {
    const std::size_t comment = item.find("  // ");
    if (comment == std::string::npos) std::fprintf(out, "    %s,\n", item.c_str());
    else std::fprintf(out, "    %s,%s\n", item.substr(0, comment).c_str(), item.substr(comment).c_str());
  }
  std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Die("usage: plurals-cldr-gen DATA-FOLDER OUTPUT-FOLDER");
  const cldr_source::Data data = cldr_source::Read(argv[1]);
  const cldr_source::Version& newest = data.Newest();
  std::vector<std::string> names;
  for (const auto& [locale, text] : newest.rules[cldr_source::kCardinal]) names.push_back(locale);
  for (const auto& [alias, target] : cldr_source::Aliases()) names.push_back(alias);
  std::sort(names.begin(), names.end());  // byte order: the lookup searches by halves
  const std::string out_folder = argv[2];
  std::FILE* out = std::fopen((out_folder + "/cldr_data.cpp").c_str(), "w");
  if (!out) Die("cannot write " + out_folder + "/cldr_data.cpp");
  Pools pools;
  TextPool text_pool, rule_text_pool;
  std::vector<std::string> rows[2], rule_sets[2], range_index, range_tables;
  std::map<std::vector<int>, int> tables;
  for (const std::string& name : names) {
    for (cldr_source::Kind kind : {cldr_source::kCardinal, cldr_source::kOrdinal}) {
      const std::string text = cldr_source::RuleOf(newest, kind, name);
      rows[kind].push_back(RowOf(text_pool, Make(name, text)));
      rule_sets[kind].push_back(std::to_string(pools.Add(text, name)) + "  // " + name);
    }
    // 0xff where either category is none of the locale's: the lookup
    // then needs no other test.
    const unsigned set = pools.sets[static_cast<std::size_t>(pools.Add(cldr_source::RuleOf(newest, cldr_source::kCardinal, name), name))];
    std::vector<int> table = data.ranges.at(name);
    for (std::size_t k = 0; k < table.size(); ++k)
      if (!(set >> (k / 6) & 1) || !(set >> (k % 6) & 1)) table[k] = 0xff;
    auto [at, fresh] = tables.emplace(table, static_cast<int>(tables.size()));
    if (fresh) {
      std::string row = "{";
      for (std::size_t k = 0; k < table.size(); ++k) row += (k ? ", " : "") + std::to_string(table[k]);
      range_tables.push_back(row + "}");
    }
    range_index.push_back(std::to_string(at->second) + "  // " + name);
  }
  // The history: each earlier rule once per locale and kind, as a row of
  // its own; the changes by entry, newest first.
  std::vector<std::string> history_rows, history_rules, changes;
  std::map<std::pair<std::string, int>, int> history_at;  // (locale, kind) and text -> row
  std::map<std::string, int> row_of;
  for (std::size_t k = 0; k < 2 * names.size(); ++k) {
    const cldr_source::Kind kind = k < names.size() ? cldr_source::kCardinal : cldr_source::kOrdinal;
    const std::string& name = names[k % names.size()];
    const auto found = data.history[kind].find(name);
    if (found == data.history[kind].end()) continue;
    for (const cldr_source::Change& c : found->second) {
      std::string before = "65535";
      if (!c.before.empty()) {
        const std::string key = std::to_string(kind) + " " + name + " " + c.before;
        auto [at, fresh] = row_of.emplace(key, static_cast<int>(history_rows.size()));
        if (fresh) {
          history_rows.push_back(RowOf(text_pool, Make(name, c.before)));
          history_rules.push_back(std::to_string(pools.Add(c.before, name)) + "  // " + name);
        }
        before = std::to_string(at->second);
      }
      changes.push_back("{" + std::to_string(k) + ", " + before + ", " + std::to_string(c.since) + ", " +
                        std::to_string(c.until) + "}  // " + name + (kind ? " ordinal" : " cardinal"));
    }
  }
  for (const std::string& text : pools.texts) rule_text_pool.Add(text);
  if (text_pool.text.size() >= kNoText || rule_text_pool.text.size() >= kNoText)
    Die("the texts need more than 16-bit offsets");

  std::fprintf(out, "// Generated by tools/cldr-gen (plurals-cldr-gen) from the CLDR %s JSON data in\n"
              "// data/cldr (and the history from CLDR %d on); do not edit. The CLDR plural\n"
              "// rules of every locale, cardinal and ordinal, sorted by locale: restricted\n"
              "// to whole numbers in the entries, in full in the selection functions after\n"
              "// them; the plural ranges; the earlier rules.\n"
              "#include \"internal/cldr_data.h\"\n"
              "#include \"internal/decimal.h\"\n\n"
              "namespace plurals_cldr_data {\n\n"
              "const char kVersion[] = \"%s\";\n\n",
              newest.name.c_str(), data.versions.front().number, newest.name.c_str());
  std::fprintf(out, "// The entries: offsets into kPool of locale, cfg (%zu: none), plural,\n"
              "// categories and fraction_only, then nplurals.\n\n",
              kNoText);
  Array(out, "const Row kCardinalRows[kCount]", rows[0]);
  Array(out, "const Row kOrdinalRows[kCount]", rows[1]);
  Array(out, "const Row kHistoryRows[kHistoryCount]", history_rows);
  std::fprintf(out, "const char kPool[] =\n");
  for (std::size_t k = 0; k < text_pool.literals.size(); ++k)
    std::fprintf(out, "    %s%s  // %zu\n", text_pool.literals[k].first.c_str(),
                k + 1 == text_pool.literals.size() ? ";" : "", text_pool.literals[k].second);
  std::fprintf(out, "\n// Each rule set's CLDR text, at kRuleTextAt.\nconst char kRuleTexts[] =\n");
  std::vector<std::string> rule_text_at;
  for (std::size_t k = 0; k < rule_text_pool.literals.size(); ++k)
    std::fprintf(out, "    %s%s\n", rule_text_pool.literals[k].first.c_str(),
                k + 1 == rule_text_pool.literals.size() ? ";" : "");
  for (const std::string& text : pools.texts) rule_text_at.push_back(std::to_string(rule_text_pool.at.at(text)));
  std::fprintf(out, "\n");
  Array(out, "const uint16_t kRuleTextAt[kRuleSetCount]", rule_text_at);
  std::fprintf(out, "// The full rules, fractions and the compact exponent included.\n\n");
  Array(out, "const uint8_t kRuleSetCategories[kRuleSetCount]", pools.categories);
  std::fprintf(out, "namespace {\n\n"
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
  for (const std::string& code : pools.cases) std::fprintf(out, "%s", code.c_str());
  std::fprintf(out, "}  // namespace\n\n");
  // Each also with the reading of the text, inlined: the operands in
  // registers, and only those the rule reads computed. Stored at run time,
  // by code, into the library's storage: a constant table of function
  // pointers would be relocated at load time.
  std::fprintf(out, "void FillSelect(SelectFunction* select, SelectTextFunction* select_text) noexcept {\n");
  for (std::size_t k = 0; k < pools.cases.size(); ++k)
    std::fprintf(out, "  select[%zu] = Select%zu;\n  select_text[%zu] = plurals_decimal::SelectText<Select%zu>;\n", k, k,
                 k, k);
  std::fprintf(out, "}\n\n");
  Array(out, "const uint16_t kCardinalRules[kCount]", rule_sets[0]);
  Array(out, "const uint16_t kOrdinalRules[kCount]", rule_sets[1]);
  Array(out, "const uint16_t kHistoryRules[kHistoryCount]", history_rules);
  std::fprintf(out, "// Plural ranges, from CLDR's pluralRanges.json.\n\n");
  Array(out, "const uint8_t kRangeTables[][36]", range_tables);
  Array(out, "const uint16_t kCardinalRanges[kCount]", range_index);
  std::fprintf(out, "// Each change of an entry's rules (its index in the entries, cardinal\n"
              "// then ordinal), newest first: the earlier rule's row in kHistoryRows\n"
              "// (65535: the locale had none), the version it came with (%d: that\n"
              "// version or before) and the version that changed it.\n\n", data.versions.front().number);
  Array(out, "const Change kChanges[kChangeCount]", changes);
  std::fprintf(out, "}  // namespace plurals_cldr_data\n");
  if (std::fclose(out) != 0) Die("cannot write " + out_folder + "/cldr_data.cpp");
  out = std::fopen((out_folder + "/cldr_sizes.h").c_str(), "w");
  if (!out) Die("cannot write " + out_folder + "/cldr_sizes.h");
  std::fprintf(out, "// Generated by tools/cldr-gen (plurals-cldr-gen) beside cldr_data.cpp: the\n"
              "// sizes of its tables, for the storage that the library builds from\n"
              "// them. Do not edit.\n"
              "#ifndef PLURALS_GENERATED_CLDR_SIZES_H\n#define PLURALS_GENERATED_CLDR_SIZES_H\n\n"
              "namespace plurals_cldr_data {\n\n"
              "constexpr int kCount = %zu;         // locales, each with a cardinal and an ordinal entry\n"
              "constexpr int kHistoryCount = %zu;  // earlier rules\n"
              "constexpr int kChangeCount = %zu;   // changes\n"
              "constexpr int kRuleSetCount = %zu;  // distinct full rules\n"
              "constexpr int kOldestVersion = %d;  // the history's first CLDR version\n"
              "constexpr int kNewestVersion = %d;  // the table's\n\n"
              "}  // namespace plurals_cldr_data\n\n#endif  // PLURALS_GENERATED_CLDR_SIZES_H\n",
              names.size(), history_rows.size(), changes.size(), pools.cases.size(), data.versions.front().number,
              newest.number);
  if (std::fclose(out) != 0) Die("cannot write " + out_folder + "/cldr_sizes.h");
  return 0;
}
