// What a catalog reports of itself: its layout, its header as the
// library's header reader reads it (proof and all, on the first call: a
// program that only looks up never links the reader), and its entries.
#include <cstring>

#include "internal/catalog.h"

#ifdef PLURALS_CATALOG_POSIX
#  include <sched.h>
#endif

using namespace plurals_catalog;

namespace {

// The header read by PluralsReadHeader, once: the first caller reads it,
// any other waits for that (the only wait in the runtime, and only here).
const Details& DetailsOf(const PluralsCatalog* c) {
  Details& d = c->details;
  int state = d.state.load(std::memory_order_acquire);
  if (state == 2) return d;
  int expected = 0;
  if (state == 0 && d.state.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    PluralsReadHeader(&d.rule, c->header ? c->header : "", c->header ? c->header_length : 0, &d.plural);
    d.state.store(2, std::memory_order_release);
    return d;
  }
  while (d.state.load(std::memory_order_acquire) != 2) {
#ifdef PLURALS_CATALOG_POSIX
    sched_yield();
#endif
  }
  return d;
}

}  // namespace

extern "C" {

void PluralsCatalogGetInfo(const PluralsCatalog* c, PluralsCatalogInfo* info) PLURALS_NOEXCEPT {
  if (c == nullptr || info == nullptr) return;
  const Details& d = DetailsOf(c);
  info->revision = c->revision;
  // The magic reads as stored on a machine of the file's own byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  info->big_endian = c->swap ? 0 : 1;
#else
  info->big_endian = c->swap ? 1 : 0;
#endif
  info->messages = c->Total();
  info->sysdep_messages = c->nsysdep;
  info->hash_size = c->lookup == PLURALS_CATALOG_BY_HASH ? c->hash_size : 0;
  info->lookup = c->lookup;
  info->header = c->header;
  info->header_length = c->header_length;
  info->charset = c->charset;
  info->charset_length = c->charset_length;
  info->plural = d.plural;
  info->nplurals = d.rule.nplurals;
  info->rule = &d.rule;
}

int PluralsCatalogEntry(const PluralsCatalog* c, size_t index, PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || out == nullptr || index >= c->Total()) return 0;
  const uint32_t i = static_cast<uint32_t>(index);
  PluralsCatalogMessage m;
  if (!Str(c, c->orig, i, &m.original, &m.original_length) ||
      !Str(c, c->trans, i, &m.translation, &m.translation_length))
    return 0;
  *out = m;
  return 1;
}

int PluralsCatalogFind(const PluralsCatalog* c, const char* key, size_t length,
                       PluralsCatalogMessage* out) PLURALS_NOEXCEPT {
  if (c == nullptr || (key == nullptr && length > 0)) return 0;
  const int64_t at = Find(c, Key{nullptr, 0, key ? key : "", length});
  if (at < 0) return 0;
  PluralsCatalogMessage m;
  if (!PluralsCatalogEntry(c, static_cast<size_t>(at), &m)) return 0;
  if (out) *out = m;
  return 1;
}

}  // extern "C"
