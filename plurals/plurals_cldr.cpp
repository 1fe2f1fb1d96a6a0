// The CLDR entries: built from the generated rows on first use, looked up,
// selecting, their categories, ranges and history. The decimal reader is
// plurals_decimal.cpp, the samples plurals_samples.cpp, the comparison
// with the language table plurals_cldr_languages.cpp.
#include "plurals_cldr.h"

#include <cstring>

#include "internal/cldr_data.h"
#include "internal/cldr_entries.h"
#include "internal/decimal.h"
#include "internal/locale.h"
#include "internal/once.h"

namespace {

namespace data = plurals_cldr_data;

// The library's storage, built once from the constant generated tables:
// the cardinal entries, the ordinal ones, then the earlier rules; each
// rule set's selection functions; each entry's selection from text (so
// that PluralsCldrSelectText is one comparison and one load).
constexpr int kEntries = 2 * data::kCount + data::kHistoryCount;
PluralsCldr entries[kEntries];
data::SelectFunction select[data::kRuleSetCount];
data::SelectTextFunction select_text[data::kRuleSetCount];
data::SelectTextFunction entry_select_text[kEntries];
plurals_internal::OnceState built_state{0};

PluralsCldr Built(const data::Row& row) {
  PluralsCldr e;
  e.locale = data::kPool + row.locale;
  e.cfg = row.cfg == data::kNoText ? nullptr : data::kPool + row.cfg;
  e.nplurals = row.nplurals;
  e.plural = data::kPool + row.plural;
  e.categories = data::kPool + row.categories;
  e.fraction_only = data::kPool + row.fraction_only;
  return e;
}

// The rule set of entry k of the storage.
int RuleSetAt(int k) {
  if (k < data::kCount) return data::kCardinalRules[k];
  if (k < 2 * data::kCount) return data::kOrdinalRules[k - data::kCount];
  return data::kHistoryRules[k - 2 * data::kCount];
}

void Build() {
  plurals_internal::Once(built_state, [] {
    data::FillSelect(select, select_text);
    for (int i = 0; i < data::kCount; ++i) {
      entries[i] = Built(data::kCardinalRows[i]);
      entries[data::kCount + i] = Built(data::kOrdinalRows[i]);
    }
    for (int i = 0; i < data::kHistoryCount; ++i) entries[2 * data::kCount + i] = Built(data::kHistoryRows[i]);
    for (int k = 0; k < kEntries; ++k) entry_select_text[k] = select_text[RuleSetAt(k)];
  });
}

// The public entries of a kind, built on first use.
const PluralsCldr* Table(int type) {
  Build();
  return type == PLURALS_ORDINAL ? entries + data::kCount : entries;
}

const void* Lookup(const char* code, const void* context) {
  return plurals_internal::Search(static_cast<const PluralsCldr*>(context), data::kCount, &PluralsCldr::locale, code);
}

// The entry's index in the storage (built or not: only addresses are
// compared), or -1 when it is no entry.
int IndexOf(const PluralsCldr* entry) {
  const uintptr_t offset = reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(entries);
  const uintptr_t at = offset / sizeof(PluralsCldr);
  return at < static_cast<uintptr_t>(kEntries) ? static_cast<int>(at) : -1;
}

// The changes of storage entry k: kChanges[*first .. *last).
void ChangesOf(int k, int* first, int* last) {
  int lo = 0, hi = data::kChangeCount;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (data::kChanges[mid].entry < k) lo = mid + 1;
    else hi = mid;
  }
  *first = *last = lo;
  while (*last < data::kChangeCount && data::kChanges[*last].entry == k) ++*last;
}

const PluralsCldr* Before(const data::Change& c) {
  return c.before == data::kNoRule ? nullptr : entries + 2 * data::kCount + c.before;
}

// Arrays of characters, not pointers: no load-time relocation.
const char kNames[PLURALS_CATEGORY_COUNT][6] = {"zero", "one", "two", "few", "many", "other"};

PluralsCategory SelectOther(const PluralsDecimal&) noexcept { return PLURALS_OTHER; }

}  // namespace

const PluralsCldr* plurals_cldr_entries::Find(const char* locale, int type) noexcept {
  return static_cast<const PluralsCldr*>(plurals_internal::Find(locale, Lookup, Table(type)));
}

int plurals_cldr_entries::RuleSet(const PluralsCldr* entry) noexcept {
  const int k = IndexOf(entry);
  return k < 0 ? -1 : RuleSetAt(k);
}

bool plurals_cldr_entries::IsCardinal(const PluralsCldr* entry) noexcept {
  const int k = IndexOf(entry);
  if (k < 0) return false;
  if (k < 2 * data::kCount) return k < data::kCount;
  // An earlier rule: the kind of the entry whose change names it.
  for (int c = 0; c < data::kChangeCount; ++c)
    if (data::kChanges[c].before == k - 2 * data::kCount) return data::kChanges[c].entry < data::kCount;
  return false;
}

PluralsCategory plurals_cldr_entries::Select(int rule_set, const PluralsDecimal& d) noexcept {
  if (rule_set < 0) return SelectOther(d);
  // A rule set may come from a language's rule, before any entry was
  // asked for: the functions are stored with the entries.
  Build();
  return select[rule_set](d);
}

PluralsCategory plurals_cldr_entries::SelectCount(int rule_set, uint64_t n) noexcept {
  PluralsDecimal d{};
  d.i = n % plurals_decimal::kTen18;
  d.i_big = n >= plurals_decimal::kTen18;
  return Select(rule_set, d);
}

const PluralsCldr* PluralsFindCldr(const char* locale, int type) noexcept {
  return plurals_cldr_entries::Find(locale, type);
}

const PluralsCldr* PluralsListCldr(int type, int* count) noexcept {
  *count = data::kCount;
  return Table(type);
}

int PluralsCldrRule(const char* locale, int type, PluralsGettext* out) noexcept {
  const PluralsCldr* found = plurals_cldr_entries::Find(locale, type);
  return found ? plurals_internal::Serve(found->cfg, found->nplurals, found->plural, out) : 0;
}

const char* PluralsCldrVersion(void) noexcept { return data::kVersion; }

int PluralsCldrOldestVersion(void) noexcept { return data::kOldestVersion; }

const char* PluralsCategoryName(int category) noexcept {
  return category >= 0 && category < PLURALS_CATEGORY_COUNT ? kNames[category] : nullptr;
}

int PluralsCategoryFromName(const char* name, size_t length) noexcept {
  if (!name) return -1;
  for (int c = 0; c < PLURALS_CATEGORY_COUNT; ++c)
    if (std::strlen(kNames[c]) == length && std::memcmp(kNames[c], name, length) == 0) return c;
  return -1;
}

int PluralsCldrCategory(const PluralsCldr* entry, int form) noexcept {
  if (!entry || form < 0 || form >= entry->nplurals) return -1;
  const char* at = entry->categories;
  for (int f = 0; f < form; ++f) {
    at = std::strchr(at, ' ');
    if (!at) return -1;
    ++at;
  }
  return PluralsCategoryFromName(at, std::strcspn(at, " "));
}

unsigned PluralsCldrCategories(const PluralsCldr* entry) noexcept {
  const int rules = plurals_cldr_entries::RuleSet(entry);
  return (1u << PLURALS_OTHER) | (rules < 0 ? 0u : data::kRuleSetCategories[rules]);
}

const char* PluralsCldrRuleText(const PluralsCldr* entry) noexcept {
  const int rules = plurals_cldr_entries::RuleSet(entry);
  return rules < 0 ? nullptr : data::kRuleTexts + data::kRuleTextAt[rules];
}

PluralsCategory PluralsCldrSelectDecimal(const PluralsCldr* entry, const PluralsDecimal* number) noexcept {
  return plurals_cldr_entries::Select(plurals_cldr_entries::RuleSet(entry), *number);
}

PluralsCategory PluralsCldrSelectCount(const PluralsCldr* entry, uint64_t n) noexcept {
  return plurals_cldr_entries::SelectCount(plurals_cldr_entries::RuleSet(entry), n);
}

int PluralsCldrSelectText(const PluralsCldr* entry, const char* text, size_t length, size_t* error_at) noexcept {
  // One call, reading and selecting: the entry's own, found by one
  // comparison and one load (stored with the entries, so never null for a
  // built one).
  const uintptr_t offset = reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(entries);
  const uintptr_t at = offset / sizeof(PluralsCldr);
  if (at < static_cast<uintptr_t>(kEntries))
    if (const data::SelectTextFunction selects = entry_select_text[at]) return selects(text, length, error_at);
  return plurals_decimal::SelectText<SelectOther>(text, length, error_at);
}

int PluralsCldrRange(const PluralsCldr* entry, int start, int end) noexcept {
  const int at = IndexOf(entry);
  if (at < 0 || at >= data::kCount || start < 0 || start >= PLURALS_CATEGORY_COUNT || end < 0 ||
      end >= PLURALS_CATEGORY_COUNT)
    return -1;
  const uint8_t c = data::kRangeTables[data::kCardinalRanges[at]][start * PLURALS_CATEGORY_COUNT + end];
  return c == 0xff ? -1 : c;
}

int PluralsCldrHistory(const PluralsCldr* entry, PluralsCldrChange* out, int size) noexcept {
  const int k = IndexOf(entry);
  if (k < 0 || k >= 2 * data::kCount) return 0;
  int first = 0, last = 0;
  ChangesOf(k, &first, &last);
  for (int c = first; c < last && c - first < size; ++c) {
    PluralsCldrChange change;
    change.since = data::kChanges[c].since;
    change.until = data::kChanges[c].until;
    change.before = Before(data::kChanges[c]);
    out[c - first] = change;
  }
  return last - first;
}

const PluralsCldr* PluralsFindCldrVersion(const char* locale, int type, int version) noexcept {
  const PluralsCldr* entry = plurals_cldr_entries::Find(locale, type);
  if (!entry || version < data::kOldestVersion || version > data::kNewestVersion) return nullptr;
  int first = 0, last = 0;
  ChangesOf(IndexOf(entry), &first, &last);
  // Newest first: the first change at or after `version` that the rule
  // in force then did not outlive.
  const PluralsCldr* found = entry;
  for (int c = first; c < last; ++c)
    if (version < data::kChanges[c].until) found = Before(data::kChanges[c]);
  return found;
}
