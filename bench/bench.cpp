// Selection and reading, side by side with the alternatives, in one run:
//   the engine (PluralsGetForm) on rules read from their texts;
//   the catalogs' Plural-Forms headers read by PluralsReadGettext, through
//   the one call site (PluralsGettextForm: the form table, the proven rule
//   or the compiled expression, whichever is fastest and exact), through
//   the compiled selector (PluralsCompiledForm: the table) and through the
//   compiled expression alone;
//   the same rules as hard-coded formulas behind a call (the limit): the
//   self-test program's reference formulas and two more, compiled apart;
//   a plain loop over the entries, divisions and all;
//   glibc's ngettext with a catalog carrying the rule as a Plural-Forms
//   expression (when msgfmt is there to compile it);
//   ICU's PluralRules::select with the keyword mapped to a form index;
//   PluralsReadCfg against a reader on std::sscanf;
//   CLDR decimal and range selection beside ICU's (bench/cldr.cpp).
// Every variant's forms are checked against the formula's over the whole
// array of counts before it is timed; a mismatch aborts the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <plurals/plurals.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include "formulas.h"
#include "oracles/gettext_catalog.h"
#include "oracles/reference_selection.h"
#include "oracles/sscanf_reader.h"
#include "plurals_test.h"
#include "internal/header_text.h"
#include "internal/record.h"

#ifdef PLURALS_BENCH_ICU
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>
#endif

// bench/cldr.cpp: decimal and range selection beside ICU's.
void RegisterCldrBenchmarks();

namespace {

// 65,536 counts: 70% in 0..100, 20% in 0..10^6, 10% anywhere in 32 bits.
const std::vector<uint32_t>& Counts() {
  static const std::vector<uint32_t> counts = [] {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<uint32_t> small(0, 100), medium(0, 1000000), any;
    std::vector<uint32_t> n(65536);
    for (uint32_t& x : n) {
      const int p = pick(rng);
      x = p < 70 ? small(rng) : p < 90 ? medium(rng) : any(rng);
    }
    return n;
  }();
  return counts;
}

struct Rule {
  const char* name;
  int (*formula)(uint32_t);      // the rule hard-coded in C
  const char* language;          // the language table's entry: its rule and Plural-Forms
  const char* icu_keywords[6];   // ICU's keyword of each form, in the catalogs' order
};

// Polish and Russian; the four-form hundreds rule (Lower Sorbian's, and the
// gettext manual's Slovenian); Slovenian in its catalogs' form order; and
// Arabic, whose six forms no rule text expresses.
const Rule kRules[] = {
    {"Polish", funcs[kRowPolish], "pl", {"one", "few", "many"}},
    {"Russian", funcs[kRowRussian], "ru", {"one", "few", "many"}},
    {"Hundreds", funcs[kRowHundreds], "dsb", {"one", "two", "few", "other"}},
    {"Slovenian", SlovenianFormula, "sl", {"other", "one", "two", "few"}},
    {"Arabic", ArabicFormula, "ar", {"zero", "one", "two", "few", "many", "other"}},
};

int Formula(const Rule& rule, uint32_t n) { return rule.formula(n); }

const PluralsLanguage& Language(const Rule& rule) { return *PluralsFindAnyLanguage(rule.language); }

template <typename Select>
void CheckOrDie(const char* variant, const Rule& rule, Select select) {
  for (uint32_t n : Counts()) {
    if (select(n) != Formula(rule, n)) {
      std::fprintf(stderr, "%s disagrees with the formula for %s at n = %u: %d, not %d\n", variant,
                   rule.name, n, select(n), Formula(rule, n));
      std::abort();
    }
  }
}

template <typename Select>
void RunSelection(benchmark::State& state, Select select) {
  const std::vector<uint32_t>& counts = Counts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(select(counts[i]));
    i = (i + 1) & (counts.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Formula(benchmark::State& state, const Rule& rule) {
  int (*volatile formula)(uint32_t) = rule.formula;  // a call, never inlined
  int (*f)(uint32_t) = formula;
  RunSelection(state, f);
}

void BM_Engine(benchmark::State& state, const Rule& rule) {
  Plurals p;
  PluralsReadCfg(&p, Language(rule).cfg);
  const auto select = [&p](uint32_t n) { return PluralsGetForm(&p, n); };
  CheckOrDie("PluralsGetForm", rule, select);
  RunSelection(state, select);
}

void BM_PlainLoop(benchmark::State& state, const Rule& rule) {
  Plurals p;
  PluralsReadCfg(&p, Language(rule).cfg);
  const auto select = [&p](uint32_t n) { return ReferenceGetForm(p, n); };
  CheckOrDie("the plain loop", rule, select);
  RunSelection(state, select);
}

// The catalogs' Plural-Forms header as PluralsReadGettext reads it.
PluralsGettext ReadHeader(const Rule& rule) {
  const PluralsLanguage& language = Language(rule);
  const std::string header =
      plurals_internal::Text(language.nplurals, language.plural);
  PluralsGettext g;
  if (PluralsReadGettext(&g, header.c_str(), nullptr) != language.nplurals) {
    std::fprintf(stderr, "the %s header does not read\n", rule.name);
    std::abort();
  }
  return g;
}

// The one call site: the proven rule where one exists, else the compiled
// expression.
void BM_GettextForm(benchmark::State& state, const Rule& rule) {
  const PluralsGettext g = ReadHeader(rule);
  const auto select = [&g](uint32_t n) { return PluralsGettextForm(&g, n); };
  CheckOrDie("PluralsGettextForm", rule, select);
  static const char* const kBy[] = {"by expression", "by rule", "by table"};
  state.SetLabel(g.served_by < 3 ? kBy[g.served_by] : "?");
  RunSelection(state, select);
}

// The compiled selector: the header's form table, one lookup.
void BM_Compiled(benchmark::State& state, const Rule& rule) {
  const PluralsGettext g = ReadHeader(rule);
  PluralsCompiled c;
  if (PluralsCompileGettext(&c, &g) != 1) {
    std::fprintf(stderr, "the %s header has no exact table\n", rule.name);
    std::abort();
  }
  const auto select = [&c](uint32_t n) { return PluralsCompiledForm(&c, n); };
  CheckOrDie("PluralsCompiledForm", rule, select);
  RunSelection(state, select);
}

// The compiled expression itself, even where a rule would serve.
void BM_Expression(benchmark::State& state, const Rule& rule) {
  PluralsGettext g = ReadHeader(rule);
  plurals_internal::ServeByExpression(g);
  const auto select = [&g](uint32_t n) { return PluralsGettextForm(&g, n); };
  CheckOrDie("the compiled expression", rule, select);
  RunSelection(state, select);
}

// The catalog's text domain is the rule's name.
void BM_Gettext(benchmark::State& state, const Rule& rule) {
  const auto select = [&rule](uint32_t n) { return CatalogForm(rule.name, n); };
  CheckOrDie("ngettext", rule, select);
  RunSelection(state, select);
}

#ifdef PLURALS_BENCH_ICU
void BM_ICU(benchmark::State& state, const Rule& rule) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(rule.language), status));
  if (U_FAILURE(status)) {
    state.SkipWithError("ICU has no plural rules for this locale");
    return;
  }
  icu::UnicodeString keywords[6];
  for (int k = 0; k < 6 && rule.icu_keywords[k]; ++k) keywords[k] = icu::UnicodeString(rule.icu_keywords[k]);
  const auto select = [&](uint32_t n) {
    const icu::UnicodeString keyword = rules->select(static_cast<double>(n));
    for (int k = 0; k < 6 && rule.icu_keywords[k]; ++k)
      if (keyword == keywords[k]) return k;
    return -1;
  };
  CheckOrDie("ICU", rule, select);
  RunSelection(state, select);
}
#endif

template <typename Read>
void RunReading(benchmark::State& state, Read read) {
  for (int row = 0; row < kReferenceRules; ++row) {
    const char* text = cfgs[row];
    Plurals ours, theirs;
    if (read(&ours, text) != SscanfReadCfg(&theirs, text) ||
        std::memcmp(&ours, &theirs, sizeof ours) != 0) {
      std::fprintf(stderr, "readers disagree on \"%s\"\n", text);
      std::abort();
    }
  }
  Plurals p;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(&p, cfgs[i]));
    benchmark::ClobberMemory();
    i = i + 1 == static_cast<size_t>(kReferenceRules) ? 0 : i + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

// The headers with CLDR's n % 1000000 that catalogs carry (Weblate writes
// them), which no plain table serves: the table with its one exception
// test, beside their formulas. Their counts hold multiples of a million
// too.
struct MillionRule {
  const char* name;
  const char* header;
  int (*formula)(uint32_t);
};

const MillionRule kMillionRules[] = {
    // fr, pt and pt_BR catalogs
    {"FrenchCldr", "nplurals=3; plural=(n == 0 || n == 1) ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;",
     FrenchCldrFormula},
    // es and it catalogs
    {"SpanishCldr", "nplurals=3; plural=n == 1 ? 0 : n != 0 && n % 1000000 == 0 ? 1 : 2;", SpanishCldrFormula},
};

// The French CLDR header, read below as a real header.
const char* const kFrenchCldr = kMillionRules[0].header;

const std::vector<uint32_t>& MillionCounts() {
  static const std::vector<uint32_t> counts = [] {
    std::vector<uint32_t> n = Counts();
    for (size_t i = 0; i < n.size(); i += 16) n[i] = static_cast<uint32_t>(i % 4000) * 1000000u;
    return n;
  }();
  return counts;
}

template <typename Select>
void RunMillion(benchmark::State& state, const MillionRule& rule, const char* variant, Select select) {
  for (uint32_t n : MillionCounts())
    if (select(n) != rule.formula(n)) {
      std::fprintf(stderr, "%s disagrees with the %s formula at n = %u\n", variant, rule.name, n);
      std::abort();
    }
  const std::vector<uint32_t>& counts = MillionCounts();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(select(counts[i]));
    i = (i + 1) & (counts.size() - 1);
  }
  state.SetItemsProcessed(state.iterations());
}

PluralsGettext ReadMillion(const MillionRule& rule) {
  PluralsGettext g;
  if (PluralsReadGettext(&g, rule.header, nullptr) != 3) {
    std::fprintf(stderr, "the %s header does not read\n", rule.name);
    std::abort();
  }
  return g;
}

void BM_MillionFormula(benchmark::State& state, const MillionRule& rule) {
  int (*volatile formula)(uint32_t) = rule.formula;  // a call, never inlined
  int (*f)(uint32_t) = formula;
  RunMillion(state, rule, "the formula", f);
}

void BM_MillionGettextForm(benchmark::State& state, const MillionRule& rule) {
  const PluralsGettext g = ReadMillion(rule);
  static const char* const kBy[] = {"by expression", "by rule", "by table"};
  state.SetLabel(g.served_by < 3 ? kBy[g.served_by] : "?");
  RunMillion(state, rule, "PluralsGettextForm", [&g](uint32_t n) { return PluralsGettextForm(&g, n); });
}

void BM_MillionCompiled(benchmark::State& state, const MillionRule& rule) {
  const PluralsGettext g = ReadMillion(rule);
  PluralsCompiled c;
  if (PluralsCompileGettext(&c, &g) != 1) {
    std::fprintf(stderr, "the %s header has no exact table\n", rule.name);
    std::abort();
  }
  RunMillion(state, rule, "PluralsCompiledForm", [&c](uint32_t n) { return PluralsCompiledForm(&c, n); });
}

void BM_MillionExpression(benchmark::State& state, const MillionRule& rule) {
  PluralsGettext g = ReadMillion(rule);
  plurals_internal::ServeByExpression(g);
  RunMillion(state, rule, "the compiled expression", [&g](uint32_t n) { return PluralsGettextForm(&g, n); });
}

// Reading: a header (or a rule text's expression) per iteration, the whole
// of PluralsReadGettext: parse, compile, table and its proof.
void BM_ReadGettext(benchmark::State& state, const std::string& header) {
  static PluralsGettext g;
  if (PluralsReadGettext(&g, header.c_str(), nullptr) <= 0) {
    state.SkipWithError("the header does not read");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsReadGettext(&g, header.c_str(), nullptr));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// A catalog's whole header entry, read for its rule: PluralsReadHeader.
void BM_ReadHeader(benchmark::State& state, const std::string& header) {
  static PluralsGettext g;
  if (PluralsReadHeader(&g, header.data(), header.size(), nullptr) <= 0) {
    state.SkipWithError("the header does not read");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsReadHeader(&g, header.data(), header.size(), nullptr));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// A rule record served through the gettext call: PluralsGettextFromRule.
void BM_FromRule(benchmark::State& state, const char* cfg) {
  Plurals p;
  PluralsReadCfg(&p, cfg);
  static PluralsGettext g;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsGettextFromRule(&g, &p));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Compile(benchmark::State& state, const char* cfg) {
  Plurals p;
  PluralsReadCfg(&p, cfg);
  PluralsCompiled c;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PluralsCompile(&c, &p));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadCfg(benchmark::State& state) { RunReading(state, PluralsReadCfg); }
void BM_SscanfReadCfg(benchmark::State& state) { RunReading(state, SscanfReadCfg); }

}  // namespace

int main(int argc, char** argv) {
  char dir_template[] = "/tmp/plurals-bench-XXXXXX";
  const std::string catalogs = mkdtemp(dir_template) ? dir_template : "";
  bool gettext = !catalogs.empty() && UseCatalogLocale();
  for (const Rule& rule : kRules) {
    const PluralsLanguage* language = PluralsFindAnyLanguage(rule.language);
    if (!language) {
      std::fprintf(stderr, "no language table entry for %s\n", rule.language);
      return 1;
    }
    gettext = gettext && MakeCatalog(catalogs, rule.name, language->nplurals, language->plural);
  }
  if (!gettext) std::fprintf(stderr, "msgfmt or the C.UTF-8 locale is missing: no ngettext figures\n");
  for (const Rule& rule : kRules) {
    benchmark::RegisterBenchmark((std::string("Formula/") + rule.name).c_str(), BM_Formula, rule);
    if (Language(rule).cfg) {
      benchmark::RegisterBenchmark((std::string("PluralsGetForm/") + rule.name).c_str(), BM_Engine, rule);
      benchmark::RegisterBenchmark((std::string("PlainLoop/") + rule.name).c_str(), BM_PlainLoop, rule);
    }
    benchmark::RegisterBenchmark((std::string("PluralsGettextForm/") + rule.name).c_str(), BM_GettextForm, rule);
    benchmark::RegisterBenchmark((std::string("Expression/") + rule.name).c_str(), BM_Expression, rule);
    benchmark::RegisterBenchmark((std::string("Compiled/") + rule.name).c_str(), BM_Compiled, rule);
    if (gettext)
      benchmark::RegisterBenchmark((std::string("ngettext/") + rule.name).c_str(), BM_Gettext, rule);
#ifdef PLURALS_BENCH_ICU
    benchmark::RegisterBenchmark((std::string("ICU/") + rule.name).c_str(), BM_ICU, rule);
#endif
  }
  for (const MillionRule& rule : kMillionRules) {
    benchmark::RegisterBenchmark((std::string("Formula/") + rule.name).c_str(), BM_MillionFormula, rule);
    benchmark::RegisterBenchmark((std::string("PluralsGettextForm/") + rule.name).c_str(), BM_MillionGettextForm,
                                 rule);
    benchmark::RegisterBenchmark((std::string("Expression/") + rule.name).c_str(), BM_MillionExpression, rule);
    benchmark::RegisterBenchmark((std::string("Compiled/") + rule.name).c_str(), BM_MillionCompiled, rule);
  }
  // Reading each reference rule as a gettext expression, and real headers.
  for (int row = 0; row < kReferenceRules; ++row) {
    Plurals p;
    char expression[512];  // always enough (plurals_gettext.h)
    const int forms = PluralsReadCfg(&p, cfgs[row]);
    if (PluralsWriteGettext(&p, expression, sizeof expression) < 0) return 1;
    const std::string header = "nplurals=" + std::to_string(forms) + "; plural=" + expression + ";";
    benchmark::RegisterBenchmark((std::string("PluralsReadGettext/rule \"") + cfgs[row] + "\"").c_str(),
                                 BM_ReadGettext, header);
    benchmark::RegisterBenchmark((std::string("PluralsCompile/\"") + cfgs[row] + "\"").c_str(), BM_Compile,
                                 cfgs[row]);
    benchmark::RegisterBenchmark((std::string("PluralsGettextFromRule/\"") + cfgs[row] + "\"").c_str(), BM_FromRule,
                                 cfgs[row]);
  }
  for (const char* code : {"pl", "ru", "ar", "sl"}) {
    const PluralsLanguage* language = PluralsFindAnyLanguage(code);
    const std::string header =
        "nplurals=" + std::to_string(language->nplurals) + "; plural=" + language->plural + ";";
    benchmark::RegisterBenchmark((std::string("PluralsReadGettext/") + code).c_str(), BM_ReadGettext, header);
    benchmark::RegisterBenchmark((std::string("PluralsReadHeader/") + code).c_str(), BM_ReadHeader,
                                 "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + header + "\n");
  }
  benchmark::RegisterBenchmark("PluralsReadGettext/fr CLDR", BM_ReadGettext, std::string(kFrenchCldr));
  benchmark::RegisterBenchmark("PluralsCompile/\"0 1; 0 0 1000000\"", BM_Compile, "0 1; 0 0 1000000");
  benchmark::RegisterBenchmark("PluralsReadCfg/11 texts", BM_ReadCfg);
  benchmark::RegisterBenchmark("SscanfReadCfg/11 texts", BM_SscanfReadCfg);
  RegisterCldrBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!catalogs.empty()) std::system(("rm -rf '" + catalogs + "'").c_str());
  return 0;
}
