// Lookups: a message through the index, its plural form through the
// catalog's rule; what a catalog reports of itself.
#include <cstring>

#include "internal/catalog.h"

namespace plurals_catalog {

int FormOf(const PluralsCatalog* c, uint64_t n) {
  if (c->compiled_kind >= 0) return PluralsCompiledForm(&c->compiled, n);
  return PluralsGettextForm(&c->rule, n);
}

}  // namespace plurals_catalog

using namespace plurals_catalog;

namespace {

// Form `form` of a translation; past its last form, the first (glibc).
const char* Plural(const char* t, size_t length, int form) {
  const char* p = t;
  const char* end = t + length + 1;  // with the NUL
  for (int i = 0; i < form; ++i) {
    p = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(end - p))) + 1;
    if (p >= end) return t;
  }
  return p;
}

const char* Lookup(const PluralsCatalog* const* cats, size_t count, const char* context, const char* msgid,
                   const char* msgid_plural, uint64_t n) {
  if (msgid == nullptr) return nullptr;
  const Key k{context, context ? std::strlen(context) : 0, msgid, std::strlen(msgid)};
  for (size_t i = 0; i < count; ++i) {
    const PluralsCatalog* c = cats[i];
    if (c == nullptr) continue;
    const int64_t at = Find(c, k);
    if (at < 0) continue;
    size_t length;
    const char* t = c->Str(c->trans, static_cast<uint32_t>(at), &length);
    if (msgid_plural == nullptr) return t;
    return Plural(t, length, FormOf(c, n));
  }
  if (msgid_plural == nullptr || n == 1) return msgid;
  return msgid_plural;
}

}  // namespace

extern "C" {

void PluralsCatalogGetInfo(const PluralsCatalog* c, PluralsCatalogInfo* info) PLURALS_NOEXCEPT {
  if (c == nullptr || info == nullptr) return;
  info->revision = c->revision;
  // The magic reads as stored on a machine of the file's own byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  info->big_endian = c->swap ? 0 : 1;
#else
  info->big_endian = c->swap ? 1 : 0;
#endif
  info->messages = c->nstrings + static_cast<uint32_t>(c->sysdep.size());
  info->sysdep_messages = static_cast<uint32_t>(c->sysdep.size());
  info->hash_size = c->lookup == PLURALS_CATALOG_BY_HASH ? c->hash_size : 0;
  info->lookup = c->lookup;
  info->header = c->header;
  info->header_length = c->header_length;
  info->charset = c->charset;
  info->charset_length = c->charset_length;
  info->plural = c->plural;
  info->nplurals = c->rule.nplurals;
  info->rule = &c->rule;
}

int PluralsCatalogEntry(const PluralsCatalog* c, size_t index, PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || out == nullptr || index >= c->nstrings + c->sysdep.size()) return 0;
  const uint32_t i = static_cast<uint32_t>(index);
  out->original = c->Str(c->orig, i, &out->original_length);
  out->translation = c->Str(c->trans, i, &out->translation_length);
  return 1;
}

int PluralsCatalogFind(const PluralsCatalog* c, const char* key, size_t length,
                       PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || (key == nullptr && length > 0)) return 0;
  const int64_t at = Find(c, Key{nullptr, 0, key ? key : "", length});
  if (at < 0) return 0;
  if (out) PluralsCatalogEntry(c, static_cast<size_t>(at), out);
  return 1;
}

int PluralsCatalogForm(const PluralsCatalog* c, uint64_t n) PLURALS_NOEXCEPT {
  if (c == nullptr) return n == 1 ? 0 : 1;
  return FormOf(c, n);
}

const char* PluralsCatalogGettext(const PluralsCatalog* c, const char* msgid) PLURALS_NOEXCEPT {
  return Lookup(&c, 1, nullptr, msgid, nullptr, 0);
}
const char* PluralsCatalogNgettext(const PluralsCatalog* c, const char* msgid, const char* msgid_plural,
                                   uint64_t n) PLURALS_NOEXCEPT {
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
