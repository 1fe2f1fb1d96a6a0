// Lookups: a message through the index (or, before it is built, the
// file's own table), its plural form through the catalog's rule.
#include <cstring>

#include "internal/catalog.h"

using namespace plurals_catalog;

namespace {

// Form `form` of a translation; past its last form, the first (glibc).
// The translation ends in a NUL at t[length] (StrFound checked it), so
// strlen stops at or before it: cheaper than memchr on forms this short.
const char* Plural(const char* t, size_t length, int form) {
  const char* p = t;
  const char* end = t + length + 1;  // with the NUL
  for (int i = 0; i < form; ++i) {
    p += std::strlen(p) + 1;
    // The form is missing once p has stepped over the last NUL. For "a\0b", length 3, end is t +
    // 4: form 1 stops at t + 2, while form 2 reaches t + 4 and falls back to "a".
    if (p >= end) return t;
  }
  return p;
}

// Searches the catalogs in order, and the first that has the key answers, whatever later ones
// hold. A null msgid_plural marks a lookup without plural forms, for which n has no effect.
const char* Lookup(const PluralsCatalog* const* cats, size_t count, const char* context, const char* msgid,
                   const char* msgid_plural, uint64_t n) {
  if (msgid == nullptr) return nullptr;
  // A null context stays null in the key, with length 0; the context entry points pass "" instead
  // of null.
  const Key k{context, context ? std::strlen(context) : 0, msgid, std::strlen(msgid)};
  for (size_t i = 0; i < count; ++i) {
    const PluralsCatalog* c = cats[i];
    // A null entry is skipped, so a null single catalog ends in the untranslated fallback.
    if (c == nullptr) continue;
    const int64_t at = Find(c, k);
    if (at < 0) continue;
    size_t length;
    const char* t;
    StrFound(c, c->trans, static_cast<uint32_t>(at), &t, &length);
    if (msgid_plural == nullptr) return t;
    // The form number comes from the catalog that held the message, since its translations are
    // ordered by its own rule.
    return Plural(t, length, FormOf(c, n));
  }
  // Not found: the caller's own pointer comes back, msgid for n = 1 and msgid_plural for 0 or 2.
  if (msgid_plural == nullptr || n == 1) return msgid;
  return msgid_plural;
}

}  // namespace

extern "C" {

const char* PluralsCatalogCharset(const PluralsCatalog* c, size_t* length) PLURALS_NOEXCEPT {
  const char* charset = c ? c->charset : nullptr;
  if (length) *length = charset ? c->charset_length : 0;
  return charset;
}

size_t PluralsCatalogCount(const PluralsCatalog* c) PLURALS_NOEXCEPT { return c ? c->Total() : 0; }

int PluralsCatalogForm(const PluralsCatalog* c, uint64_t n) PLURALS_NOEXCEPT {
  // Without a catalog, the same choice as Lookup's fallback: 0 stands for the singular, 1 for the
  // plural.
  if (c == nullptr) return n == 1 ? 0 : 1;
  return FormOf(c, n);
}

const char* PluralsCatalogGettext(const PluralsCatalog* c, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, nullptr, msgid, nullptr, 0);
}
const char* PluralsCatalogNgettext(const PluralsCatalog* c, const char* msgid, const char* msgid_plural,
                                   uint64_t n) PLURALS_NOEXCEPT {
  // A null msgid_plural becomes msgid, because passing null on would skip the selection by n. An
  // untranslated message then gives msgid for every count.
  return Lookup(&c, 1, nullptr, msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogPgettext(const PluralsCatalog* c, const char* context, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, context ? context : "", msgid, nullptr, 0);
}
const char* PluralsCatalogNpgettext(const PluralsCatalog* c, const char* context, const char* msgid,
                                    const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, context ? context : "", msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogsGettext(const PluralsCatalog* const* cats, size_t count, const char* msgid) PLURALS_NOEXCEPT {
  // A null array counts as empty whatever count says, so msgid itself is returned.
  return Lookup(cats, cats ? count : 0, nullptr, msgid, nullptr, 0);
}
const char* PluralsCatalogsNgettext(const PluralsCatalog* const* cats, size_t count, const char* msgid,
                                    const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, nullptr, msgid, msgid_plural ? msgid_plural : msgid, n);
}
const char* PluralsCatalogsPgettext(const PluralsCatalog* const* cats, size_t count, const char* context,
                                    const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, context ? context : "", msgid, nullptr, 0);
}
const char* PluralsCatalogsNpgettext(const PluralsCatalog* const* cats, size_t count, const char* context,
                                     const char* msgid, const char* msgid_plural, uint64_t n) PLURALS_NOEXCEPT {
  return Lookup(cats, cats ? count : 0, context ? context : "", msgid, msgid_plural ? msgid_plural : msgid, n);
}

}  // extern "C"
