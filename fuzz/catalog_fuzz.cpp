// Fuzz target for the catalog runtime: any bytes opened as a .mo file, then
// every entry looked up by its own key, and keys taken from the input. No
// crash, no read outside the bytes (they sit in a heap buffer of exactly
// their size), every found translation lies inside the file (or, for an
// expanded system-dependent string, is the entry's own), and a failed open
// names a reason and gives no catalog. The same bytes opened as a file is
// (each string checked when a lookup reads it) are never read outside
// either; checking all their strings afterwards agrees with checking them
// at open, and where the whole file checks out, every entry's key is
// answered exactly as the checked catalog answers it.
#include <plurals/plurals_catalog.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../catalog/internal/catalog.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

bool Inside(const char* p, size_t length, const uint8_t* data, size_t size) {
  const char* begin = reinterpret_cast<const char*>(data);
  return p >= begin && p <= begin + size && length < static_cast<size_t>(begin + size - p);
}

// Inside the file, or inside one of the catalog's expanded
// system-dependent strings (which live in the catalog's own memory).
bool Owned(const PluralsCatalog* c, const PluralsCatalogInfo& info, const char* p, const uint8_t* data, size_t size) {
  if (Inside(p, std::strlen(p), data, size)) return true;
  PluralsCatalogMessage m;
  for (size_t i = info.messages - info.sysdep_messages; PluralsCatalogEntry(c, i, &m); ++i)
    if (p >= m.translation && p <= m.translation + m.translation_length) return true;
  return false;
}

// Opened unchecked: lookups of the entries' keys and of keys from the
// input find only translations inside the bytes, and agree with the
// checked catalog `checked` (when it opened).
void Unchecked(const uint8_t* bytes, size_t size, const PluralsCatalog* checked) {
  PluralsCatalog* u = nullptr;
  PluralsCatalogStatus st;
  if (plurals_catalog::OpenBytes(&u, bytes, size, false, &st) != 0) {
    if (checked != nullptr) Fail("a catalog that checks out does not open unchecked");
    return;
  }
  // Checking every string afterwards decides what checking at open does.
  PluralsCatalogStatus check;
  if ((plurals_catalog::CheckStrings(u, &check) == 0) != (checked != nullptr))
    Fail("checking the strings later decides otherwise than at open");
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(u, &info);
  PluralsCatalogMessage m;
  for (size_t i = 0; i < info.messages && i < 4096; ++i) {
    if (!PluralsCatalogEntry(u, i, &m)) {
      if (checked != nullptr) Fail("an entry of a catalog that checks out is missing unchecked");
      continue;
    }
    const std::string key(m.original);
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{5}, ~uint64_t{0}}) {
      const char* t = PluralsCatalogNgettext(u, key.c_str(), "p", n);
      if (t != key.c_str() && std::strcmp(t, "p") != 0 && !Owned(u, info, t, bytes, size))
        Fail("an unchecked translation lies outside the file");
      if (checked != nullptr) {
        const char* want = PluralsCatalogNgettext(checked, key.c_str(), "p", n);
        if ((want == key.c_str()) != (t == key.c_str()) ||
            (want != key.c_str() && std::strcmp(want, t) != 0))
          Fail("unchecked and checked catalogs disagree");
      }
    }
  }
  for (size_t at = 0; at + 1 < size && at < 256; at += 5) {
    const std::string key(reinterpret_cast<const char*>(bytes) + at, std::min<size_t>(size - at, 9));
    const std::string id = key.c_str();
    const char* t = PluralsCatalogGettext(u, id.c_str());
    if (t != id.c_str() && !Owned(u, info, t, bytes, size)) Fail("an unchecked translation lies outside the file");
    if (checked != nullptr && (t == id.c_str()) != (PluralsCatalogGettext(checked, id.c_str()) == id.c_str()))
      Fail("unchecked and checked catalogs disagree on a key from the input");
  }
  PluralsCatalogClose(u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(exact.get(), data, size);
  PluralsCatalog* c = reinterpret_cast<PluralsCatalog*>(1);
  PluralsCatalogStatus st;
  const int r = PluralsCatalogOpenMemory(&c, exact.get(), size, &st);
  Unchecked(exact.get(), size, r == 0 ? c : nullptr);
  if (r != 0) {
    if (c != nullptr || r != st.error || r >= 0 || std::strcmp(PluralsCatalogErrorText(r), "unknown error") == 0)
      Fail("a failed open must say why and give nothing");
    if (st.offset > size) Fail("the fault lies beyond the file");
    return 0;
  }
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(c, &info);
  if (info.nplurals < 1 || info.nplurals > PLURALS_GETTEXT_MAX_FORMS) Fail("nplurals out of range");
  if (info.header && !Inside(info.header, info.header_length, exact.get(), size) && info.sysdep_messages == 0)
    Fail("the header lies outside the file");
  PluralsCatalogMessage m;
  size_t i = 0;
  for (; PluralsCatalogEntry(c, i, &m) && i < 4096; ++i) {
    const bool expanded = i >= info.messages - info.sysdep_messages;
    if (!expanded && (!Inside(m.original, m.original_length, exact.get(), size) ||
                      !Inside(m.translation, m.translation_length, exact.get(), size)))
      Fail("an entry lies outside the file");
    if (m.original[m.original_length] != '\0' || m.translation[m.translation_length] != '\0')
      Fail("an entry is not NUL-terminated");
    // Its own key finds an entry (the first of equal keys), inside the file.
    PluralsCatalogMessage found;
    const std::string key(m.original);
    if (PluralsCatalogFind(c, key.data(), key.size(), &found) == 1) {
      if (std::strcmp(found.original, key.c_str()) != 0) Fail("a lookup found another key");
    } else if (info.lookup != PLURALS_CATALOG_BY_HASH) {
      Fail("a sorted or indexed catalog misses its own key");
    }
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{5}, uint64_t{101}, ~uint64_t{0}}) {
      const char* t = PluralsCatalogNgettext(c, key.c_str(), "p", n);
      if (t != key.c_str() && std::strcmp(t, "p") != 0 && !Owned(c, info, t, exact.get(), size))
        Fail("a translation lies outside the file");
      const int form = PluralsCatalogForm(c, n);
      if (form < 0 || static_cast<uint32_t>(form) >= info.nplurals) Fail("a form beyond nplurals");
    }
  }
  if (i != info.messages && i < 4096) Fail("the entry count is wrong");
  // Keys from the input itself: misses give the caller's strings back.
  for (size_t at = 0; at + 1 < size && at < 256; at += 7) {
    const std::string key(reinterpret_cast<const char*>(exact.get()) + at, std::min<size_t>(size - at, 12));
    const std::string id = key.c_str();
    const char* t = PluralsCatalogGettext(c, id.c_str());
    if (t != id.c_str() && !Owned(c, info, t, exact.get(), size))
      Fail("a found translation lies outside the file");
    PluralsCatalogPgettext(c, id.c_str(), "x");
    const char* miss = PluralsCatalogNgettext(c, "\x01\x02 not a key", "\x01\x02 plural", at);
    if (std::strncmp(miss, "\x01\x02", 2) != 0 && !Owned(c, info, miss, exact.get(), size))
      Fail("a miss gave something else");
  }
  PluralsCatalogClose(c);
  return 0;
}
