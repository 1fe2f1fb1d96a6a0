#include "plurals_languages.h"

#include <cstddef>
#include <cstdint>

#include "internal/locale.h"
#include "internal/once.h"

namespace {

// The tables as written, read only by the compiler: it pools their texts
// (below), and the library holds offsets into that pool, so that a shared
// library needs no load-time relocation for them. Each table is a
// function's value, not a variable, so that no build (not even an
// unoptimised one) keeps a table of pointers in the library.
struct Source {
  const char* code;
  const char* cfg;
  int nplurals;
  const char* plural;
};

template <std::size_t N>
struct Sources {
  Source rows[N];
  static constexpr int kCount = static_cast<int>(N);
};

template <std::size_t N>
constexpr Sources<N> Table(const Source (&rows)[N]) {
  Sources<N> table{};
  for (std::size_t i = 0; i < N; ++i) table.rows[i] = rows[i];
  return table;
}

// Each rule once, as text, number of forms and gettext expression.
#define RULE_ONE_FORM "", 1, "0"
#define RULE_N_NOT_1 "1", 2, "n != 1"
#define RULE_N_ABOVE_1 "0 1", 2, "n > 1"
#define RULE_EAST_SLAVIC "1 1 10 t; 2 4 10 t", 3, "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"
#define RULE_CZECH "1; 2 4", 3, "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2"
#define RULE_POLISH "1; 2 4 10 t", 3, "n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2"
#define RULE_HUNDREDS "1 1 100; 2 2 100; 3 4 100", 4, "n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3"
#define RULE_ROMANIAN "z=1; 1; 1 19 100", 3, "n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2"
#define RULE_LITHUANIAN "1 1 10 t; 2 9 10 t", 3, "n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2"

// Sorted by code (byte order): the lookup searches it by halves. Entries
// follow the rule most of the gettext catalogs of a Debian system use for
// the language, with their form order; the few marked CLDR have no usable
// catalog there and follow the Unicode CLDR plural rules for integers.
// Variants are listed only where their rule differs from the language's.
// Not here, because the rule text cannot express their rule: ar, cy, fil,
// ga, gd, he (its 4-form rule), tzm; GettextLanguages() has them.
constexpr auto Languages() {
  return Table({
    {"ab", RULE_N_NOT_1},
    {"ace", RULE_ONE_FORM},
    {"ach", RULE_N_ABOVE_1},
    {"af", RULE_N_NOT_1},
    {"ain", RULE_N_NOT_1},
    {"ak", RULE_N_ABOVE_1},
    {"am", RULE_N_ABOVE_1},
    {"an", RULE_N_NOT_1},
    {"ang", RULE_N_NOT_1},
    {"as", RULE_N_NOT_1},
    {"ast", RULE_N_NOT_1},
    {"ay", RULE_ONE_FORM},
    {"az", RULE_N_NOT_1},
    {"az_IR", RULE_ONE_FORM},
    {"ba", RULE_N_NOT_1},
    {"bar", RULE_N_NOT_1},
    {"be", RULE_EAST_SLAVIC},
    {"bg", RULE_N_NOT_1},
    // CLDR: one n = 0..1; no catalog here
    {"bho", RULE_N_ABOVE_1},
    {"bi", RULE_N_NOT_1},
    {"bn", RULE_N_NOT_1},
    // CLDR: no plural categories; no catalog here
    {"bo", RULE_ONE_FORM},
    {"br", RULE_N_ABOVE_1},
    {"bs", RULE_EAST_SLAVIC},
    {"ca", RULE_N_NOT_1},
    {"ce", RULE_N_NOT_1},
    {"ch", RULE_N_NOT_1},
    {"chr", RULE_N_NOT_1},
    {"ckb", RULE_N_NOT_1},
    {"crh", RULE_ONE_FORM},
    {"cs", RULE_CZECH},
    {"csb", RULE_POLISH},
    {"cv", RULE_N_NOT_1},
    {"da", RULE_N_NOT_1},
    {"de", RULE_N_NOT_1},
    // CLDR: one i%100 = 1, two i%100 = 2, few i%100 = 3..4; no catalog here
    {"dsb", RULE_HUNDREDS},
    {"dv", RULE_N_NOT_1},
    {"dz", RULE_N_NOT_1},
    {"ee", RULE_N_NOT_1},
    {"el", RULE_N_NOT_1},
    {"en", RULE_N_NOT_1},
    {"eo", RULE_N_NOT_1},
    {"es", RULE_N_NOT_1},
    {"et", RULE_N_NOT_1},
    {"eu", RULE_N_NOT_1},
    {"fa", RULE_ONE_FORM},
    {"ff", RULE_N_NOT_1},
    {"fi", RULE_N_NOT_1},
    {"fo", RULE_N_NOT_1},
    {"fr", RULE_N_ABOVE_1},
    {"frp", RULE_N_ABOVE_1},
    {"fur", RULE_N_NOT_1},
    {"fy", RULE_N_NOT_1},
    {"gl", RULE_N_NOT_1},
    {"gn", RULE_N_NOT_1},
    // CLDR: one n = 1; no catalog here
    {"gsw", RULE_N_NOT_1},
    {"gu", RULE_N_NOT_1},
    // n%100 in {0, 20, 40, 60, 80} is n%20 == 0
    {"gv", "1 1 10; 2 2 10; 0 0 20", 4, "n%10==1 ? 0 : n%10==2 ? 1 : n%100==0 || n%100==20 || n%100==40 || n%100==60 || n%100==80 ? 2 : 3"},
    {"ha", RULE_N_NOT_1},
    {"haw", RULE_N_NOT_1},
    {"hi", RULE_N_NOT_1},
    {"hr", RULE_EAST_SLAVIC},
    // CLDR: one i%100 = 1, two i%100 = 2, few i%100 = 3..4; no catalog here
    {"hsb", RULE_HUNDREDS},
    {"ht", RULE_N_NOT_1},
    {"hu", RULE_N_NOT_1},
    {"hy", RULE_N_ABOVE_1},
    {"ia", RULE_N_NOT_1},
    {"id", RULE_ONE_FORM},
    {"ie", RULE_N_NOT_1},
    // CLDR: no plural categories; no catalog here
    {"ig", RULE_ONE_FORM},
    {"io", RULE_N_NOT_1},
    {"is", RULE_N_NOT_1},
    {"it", RULE_N_NOT_1},
    {"iu", RULE_N_NOT_1},
    {"ja", RULE_ONE_FORM},
    {"jam", RULE_N_NOT_1},
    // CLDR: no plural categories; no catalog here
    {"jv", RULE_ONE_FORM},
    {"ka", RULE_N_NOT_1},
    {"kab", RULE_N_ABOVE_1},
    {"ki", RULE_N_NOT_1},
    {"kk", RULE_ONE_FORM},
    {"kl", RULE_N_NOT_1},
    {"km", RULE_ONE_FORM},
    {"kmr", RULE_N_NOT_1},
    {"kn", RULE_N_NOT_1},
    {"ko", RULE_ONE_FORM},
    {"ku", RULE_N_NOT_1},
    {"kv", RULE_N_NOT_1},
    {"kw", "1; 2; 3", 4, "n==1 ? 0 : n==2 ? 1 : n==3 ? 2 : 3"},
    {"ky", RULE_ONE_FORM},
    // CLDR: one n = 1; no catalog here
    {"lb", RULE_N_NOT_1},
    {"lg", RULE_N_NOT_1},
    // CLDR: one n = 0..1; no catalog here
    {"ln", RULE_N_ABOVE_1},
    {"lo", RULE_ONE_FORM},
    {"lt", RULE_LITHUANIAN},
    // the second range wraps from 1 to 2^32-1: every n but 0
    {"lv", "1 1 10 t; 1 -1", 3, "n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2"},
    {"mai", RULE_N_NOT_1},
    // CLDR: one n = 0..1; no catalog here
    {"mg", RULE_N_ABOVE_1},
    {"mhr", RULE_N_NOT_1},
    // catalogs tie between n != 1 and n > 1; the more common rule overall is kept
    {"mi", RULE_N_NOT_1},
    // catalogs declare 3 forms but use two; the second range takes every other n, so form 2 never occurs
    {"mk", "1 1 10; 0 -1", 3, "n==1 || n%10==1 ? 0 : 1"},
    {"ml", RULE_N_NOT_1},
    {"mn", RULE_N_NOT_1},
    {"mo", RULE_N_NOT_1},
    {"mr", RULE_N_NOT_1},
    {"ms", RULE_ONE_FORM},
    {"mt", "z=1; 1; 2 10 100; 11 19 100", 4, "n==1 ? 0 : n==0 || (n%100>1 && n%100<11) ? 1 : (n%100>10 && n%100<20) ? 2 : 3"},
    {"my", RULE_ONE_FORM},
    {"na", RULE_N_NOT_1},
    {"nah", RULE_N_NOT_1},
    {"nb", RULE_N_NOT_1},
    {"nds", RULE_N_NOT_1},
    {"ne", RULE_N_NOT_1},
    {"nl", RULE_N_NOT_1},
    {"nn", RULE_N_NOT_1},
    {"no", RULE_N_NOT_1},
    {"nso", RULE_N_ABOVE_1},
    {"nv", RULE_N_NOT_1},
    {"oc", RULE_N_ABOVE_1},
    // CLDR: one n = 1; no catalog here
    {"om", RULE_N_NOT_1},
    {"or", RULE_N_NOT_1},
    {"pa", RULE_N_NOT_1},
    {"pa_PK", RULE_N_ABOVE_1},
    {"pap", RULE_N_NOT_1},
    {"pi", RULE_N_NOT_1},
    {"pl", RULE_POLISH},
    {"ps", RULE_N_NOT_1},
    {"pt", RULE_N_NOT_1},
    {"pt_BR", RULE_N_ABOVE_1},
    {"qu", "1 1 10 t", 2, "n%10==1 && n%100!=11 ? 0 : 1"},
    // CLDR: one n = 1; no catalog here
    {"rm", RULE_N_NOT_1},
    {"ro", RULE_ROMANIAN},
    {"ro_MD", "z=1; 1; 2 19 100", 3, "n==1 ? 0 : (n==0 || (n%100>=2 && n%100<=19)) ? 1 : 2"},
    {"rom", RULE_N_NOT_1},
    {"ru", RULE_EAST_SLAVIC},
    {"rw", RULE_N_NOT_1},
    {"sc", RULE_N_NOT_1},
    {"sd", RULE_N_NOT_1},
    // CLDR: as Serbian and Croatian; no catalog here
    {"sh", RULE_EAST_SLAVIC},
    {"si", RULE_N_NOT_1},
    // catalogs split: 15 use this rule, 13 number the same forms 1, 2, 0, and 14 have none; the majority is followed
    {"sk", RULE_CZECH},
    // most catalogs number the forms 1, 2, 3 for n%100 = 1, 2, 3..4 and 0 for the rest; the first range wraps from 5 to 0
    {"sl", "5 0 100; 1 1 100; 2 2 100", 4, "n%100==1 ? 1 : n%100==2 ? 2 : n%100==3 || n%100==4 ? 3 : 0"},
    {"so", RULE_N_NOT_1},
    {"son", RULE_ONE_FORM},
    {"sq", RULE_N_NOT_1},
    {"sr", RULE_EAST_SLAVIC},
    // CLDR: one n = 1; no catalog here
    {"ss", RULE_N_NOT_1},
    // CLDR: one n = 1; no catalog here
    {"st", RULE_N_NOT_1},
    // CLDR: no plural categories; no catalog here
    {"su", RULE_ONE_FORM},
    {"sv", RULE_N_NOT_1},
    {"sw", RULE_N_NOT_1},
    {"ta", RULE_N_NOT_1},
    {"te", RULE_N_NOT_1},
    {"tg", RULE_ONE_FORM},
    {"th", RULE_ONE_FORM},
    {"ti", RULE_N_ABOVE_1},
    // CLDR: one n = 1; no catalog here
    {"tig", RULE_N_NOT_1},
    {"tk", RULE_N_NOT_1},
    {"tl", RULE_N_ABOVE_1},
    // CLDR: one n = 1; no catalog here
    {"tn", RULE_N_NOT_1},
    // catalogs split: 26 use n != 1, 18 use 0, 9 n > 1; the majority is followed
    {"tr", RULE_N_NOT_1},
    // CLDR: one n = 1; no catalog here
    {"ts", RULE_N_NOT_1},
    {"tt", RULE_ONE_FORM},
    {"ug", RULE_ONE_FORM},
    {"uk", RULE_EAST_SLAVIC},
    {"ur", RULE_N_NOT_1},
    {"uz", RULE_N_ABOVE_1},
    {"ve", RULE_N_NOT_1},
    {"vi", RULE_ONE_FORM},
    {"wa", RULE_N_ABOVE_1},
    {"wo", RULE_N_NOT_1},
    {"xh", RULE_N_NOT_1},
    // CLDR: one n = 1; no catalog here
    {"yi", RULE_N_NOT_1},
    {"yo", RULE_N_NOT_1},
    // CLDR: no plural categories; no catalog here
    {"yue", RULE_ONE_FORM},
    // CLDR: no plural categories; catalogs here are zh_CN, zh_TW, zh_HK, zh_Hans and zh_Hant, all "0"
    {"zh", RULE_ONE_FORM},
    {"zu", RULE_N_NOT_1},
  });
}

#undef RULE_ONE_FORM
#undef RULE_N_NOT_1
#undef RULE_N_ABOVE_1
#undef RULE_EAST_SLAVIC
#undef RULE_CZECH
#undef RULE_POLISH
#undef RULE_HUNDREDS
#undef RULE_ROMANIAN
#undef RULE_LITHUANIAN

constexpr int kLanguageCount = decltype(Languages())::kCount;

// Languages whose rule the rule text cannot express, served by the gettext
// expression most of their catalogs carry; sorted by code. Their `cfg` is
// NULL, so only the lookups that say so return them.
constexpr auto GettextLanguages() {
  return Table({
    {"ar", nullptr, 6, "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5"},
    {"cy", nullptr, 6, "(n==0) ? 0 : (n==1) ? 1 : (n==2) ? 2 : (n==3) ? 3 :(n==6) ? 4 : 5"},
    {"fil", nullptr, 2, "n != 1 && n != 2 && n != 3 && (n % 10 == 4 || n % 10 == 6 || n % 10 == 9)"},
    {"ga", nullptr, 5, "n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4"},
    {"gd", nullptr, 4, "(n==1 || n==11) ? 0 : (n==2 || n==12) ? 1 : (n > 2 && n < 20) ? 2 : 3"},
    {"he", nullptr, 4, "(n == 1) ? 0 : ((n == 2) ? 1 : ((n > 10 && n % 10 == 0) ? 2 : 3))"},
    {"tzm", nullptr, 2, "n >= 2 && (n < 11 || n > 99)"},
  });
}

constexpr int kGettextLanguageCount = decltype(GettextLanguages())::kCount;

// ---------------------------------------------------------------------------
// The pool: every text once, NUL-terminated; each entry its offsets.

constexpr int kEntryCount = kLanguageCount + kGettextLanguageCount;  // Languages(), then GettextLanguages()
constexpr uint16_t kNoText = 0xffff;                                   // `cfg` NULL

struct Row {
  uint16_t code, cfg, plural;
  uint8_t nplurals;
};

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

constexpr bool Equal(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// Byte order, as plurals_internal::Search compares.
constexpr bool Before(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

template <std::size_t N>
constexpr bool Sorted(const Sources<N>& table) {
  for (std::size_t i = 1; i < N; ++i)
    if (!Before(table.rows[i - 1].code, table.rows[i].code)) return false;
  return true;
}
static_assert(Sorted(Languages()) && Sorted(GettextLanguages()), "the lookup searches each table by halves");

template <std::size_t Size>
struct Pool {
  char text[Size];
  std::size_t size;  // bytes used
  Row rows[kEntryCount];
};

// Pools every text of both tables into Size bytes (at least as many as
// they need): codes as they come (each is distinct), a rule text or
// expression once for all the entries that share it.
template <std::size_t Size>
constexpr Pool<Size> Build() {
  Pool<Size> pool{};
  const auto languages = Languages();
  const auto gettext = GettextLanguages();
  uint16_t shared[64] = {};  // the offsets of the rule texts and expressions so far
  int shared_count = 0;
  auto add = [&](const char* text) {
    const std::size_t at = pool.size;
    for (std::size_t k = 0; k <= Length(text); ++k) pool.text[pool.size++] = text[k];
    return static_cast<uint16_t>(at);
  };
  auto add_shared = [&](const char* text) {
    for (int k = 0; k < shared_count; ++k)
      if (Equal(pool.text + shared[k], text)) return shared[k];
    const uint16_t at = add(text);
    if (shared_count < 64) shared[shared_count++] = at;
    return at;
  };
  for (int i = 0; i < kEntryCount; ++i) {
    const Source& s = i < kLanguageCount ? languages.rows[i] : gettext.rows[i - kLanguageCount];
    Row& row = pool.rows[i];
    row.code = add(s.code);
    row.cfg = s.cfg ? add_shared(s.cfg) : kNoText;
    row.plural = add_shared(s.plural);
    row.nplurals = static_cast<uint8_t>(s.nplurals);
  }
  return pool;
}

constexpr std::size_t UnsharedSize() {
  const auto languages = Languages();
  const auto gettext = GettextLanguages();
  std::size_t n = 0;
  for (int i = 0; i < kEntryCount; ++i) {
    const Source& s = i < kLanguageCount ? languages.rows[i] : gettext.rows[i - kLanguageCount];
    n += Length(s.code) + 1 + (s.cfg ? Length(s.cfg) + 1 : 0) + Length(s.plural) + 1;
  }
  return n;
}

constexpr std::size_t kPoolSize = Build<UnsharedSize()>().size;
static_assert(kPoolSize < kNoText, "offsets are 16 bits");
constexpr Pool<kPoolSize> kPool = Build<kPoolSize>();

// The public entries, built from the pool on first use (zero-initialised
// until then): Languages(), then GettextLanguages().
PluralsLanguage built_entries[kEntryCount];
plurals_internal::OnceState built_state{0};

const PluralsLanguage* Entries() {
  plurals_internal::Once(built_state, [] {
    for (int i = 0; i < kEntryCount; ++i) {
      const Row& row = kPool.rows[i];
      PluralsLanguage& e = built_entries[i];
      e.code = kPool.text + row.code;
      e.cfg = row.cfg == kNoText ? nullptr : kPool.text + row.cfg;
      e.nplurals = row.nplurals;
      e.plural = kPool.text + row.plural;
    }
  });
  return built_entries;
}

// Rule texts only, or every language.
enum Tables { kRuleTexts, kEveryLanguage };

const PluralsLanguage* FindLanguageIn(const char* code, Tables tables) {
  const PluralsLanguage* entries = Entries();
  const PluralsLanguage* found = plurals_internal::Search(entries, kLanguageCount, &PluralsLanguage::code, code);
  if (!found && tables == kEveryLanguage)
    found = plurals_internal::Search(entries + kLanguageCount, kGettextLanguageCount, &PluralsLanguage::code, code);
  return found;
}

const void* Lookup(const char* code, const void* context) {
  return FindLanguageIn(code, *static_cast<const Tables*>(context));
}

const PluralsLanguage* FindLanguage(const char* locale, Tables tables) {
  return static_cast<const PluralsLanguage*>(plurals_internal::Find(locale, Lookup, &tables));
}

}  // namespace

const PluralsLanguage* PluralsFindLanguage(const char* locale) noexcept {
  return FindLanguage(locale, kRuleTexts);
}

const PluralsLanguage* PluralsFindAnyLanguage(const char* locale) noexcept {
  return FindLanguage(locale, kEveryLanguage);
}

int PluralsLanguageRule(const char* locale, PluralsGettext* out) noexcept {
  const PluralsLanguage* found = FindLanguage(locale, kEveryLanguage);
  return found ? plurals_internal::Serve(found->cfg, found->nplurals, found->plural, out) : 0;
}

const PluralsLanguage* PluralsListGettextLanguages(int* count) noexcept {
  *count = kGettextLanguageCount;
  return Entries() + kLanguageCount;
}

const PluralsLanguage* PluralsListLanguages(int* count) noexcept {
  *count = kLanguageCount;
  return Entries();
}
