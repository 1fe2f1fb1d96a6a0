// How the forms of a language-table entry stand to the CLDR cardinal rule
// of the same code (PluralsCldrLanguageCategories).
#include "plurals_cldr.h"
#include "plurals_gettext.h"
#include "internal/cldr_entries.h"
#include "internal/expression.h"
#include "internal/locale.h"
#include "internal/period.h"
#include "internal/record.h"
#include "internal/shape.h"

namespace {

// Counts the language comparison checks at most: three stretches of a
// period of a million, which CLDR's rules with n % 1000000 need.
constexpr uint64_t kCompareBudget = uint64_t{1} << 24;
constexpr uint64_t kNone = ~uint64_t{0};

int LanguageCategories(const PluralsLanguage& language, PluralsFormCategory* out, int size) {
  const PluralsCldr* cldr = plurals_cldr_entries::Find(language.code, PLURALS_CARDINAL);
  if (!cldr) return 0;
  const int rule_set = plurals_cldr_entries::RuleSet(cldr);
  PluralsGettext lang, theirs;
  const int forms = plurals_internal::Serve(language.cfg, language.nplurals, language.plural, &lang);
  if (forms != language.nplurals || forms > PLURALS_GETTEXT_MAX_FORMS ||
      plurals_internal::Serve(cldr->cfg, cldr->nplurals, cldr->plural, &theirs) != cldr->nplurals)
    return 0;
  // The counts of the merged shape decide both rules (the language's form
  // and CLDR's category) for every count, as PluralsGettextCompare decides
  // two rules: a count where a form and a category part ways shows it at
  // its witness, which is no larger. Visited in increasing order, the
  // first such witness is the first such count.
  plurals_internal::Shape shape = plurals_internal::ShapeOf(lang);
  plurals_internal::Merge(shape, plurals_internal::ShapeOf(theirs));
  uint64_t first_form[PLURALS_GETTEXT_MAX_FORMS], differs[PLURALS_GETTEXT_MAX_FORMS];
  int nearest[PLURALS_GETTEXT_MAX_FORMS];
  uint64_t first_category[PLURALS_CATEGORY_COUNT];
  for (int f = 0; f < forms; ++f) {
    first_form[f] = differs[f] = kNone;
    nearest[f] = -1;
  }
  for (uint64_t& c : first_category) c = kNone;
  auto visit = [&](uint64_t n) {
    const int lf = PluralsGettextForm(&lang, n);
    const int cc = plurals_cldr_entries::SelectCount(rule_set, n);
    if (first_category[cc] == kNone) first_category[cc] = n;
    if (first_form[lf] == kNone) {
      first_form[lf] = n;
      nearest[lf] = cc;
      // An earlier count of that category had another form.
      if (first_category[cc] < n) differs[lf] = first_category[cc];
    }
    for (int f = 0; f < forms; ++f)
      if (nearest[f] >= 0 && differs[f] == kNone && (lf == f) != (cc == nearest[f])) differs[f] = n;
    return true;
  };
  // Over every 64-bit count where the proof reaches that far (no threshold
  // or modulus at 2^32 or above), else over 0..2^32-1.
  const bool proven = plurals_internal::FactsOf(lang).covered && plurals_internal::FactsOf(theirs).covered &&
                      (plurals_internal::ForEachWideWitness(shape, kCompareBudget, visit) ||
                       plurals_internal::ForEachWitness(shape, kCompareBudget, [&](uint32_t n) { return visit(n); }));
  if (!proven) {
    for (int f = 0; f < forms; ++f) {
      first_form[f] = differs[f] = kNone;
      nearest[f] = -1;
    }
    for (uint64_t& c : first_category) c = kNone;
    for (uint64_t n = 0; n <= 100000; ++n) visit(n);
  }
  for (int f = 0; f < forms && f < size; ++f) {
    PluralsFormCategory r;
    r.proven = proven;
    r.nearest = nearest[f];
    r.category = proven && nearest[f] >= 0 && differs[f] == kNone ? nearest[f] : -1;
    r.differs_at = differs[f] == kNone ? 0 : differs[f];
    out[f] = r;
  }
  return forms;
}

}  // namespace

int PluralsCldrLanguageCategories(const PluralsLanguage* language, PluralsFormCategory* out, int size) noexcept {
  return language ? LanguageCategories(*language, out, size) : 0;
}
