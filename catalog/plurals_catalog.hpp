// plurals: the catalog runtime from C++17, with ownership and string_view.
//
//     plurals::Catalog pl = plurals::Catalog::Open("po/pl.mo");
//     if (!pl) std::cerr << pl.Error() << "\n";        // why, and at which byte
//     std::puts(pl.Gettext("Open"));                    // "Otwórz"
//     std::printf(pl.Ngettext("%d file", "%d files", 5), 5);
//
// A thin layer over plurals_catalog.h, which stays complete: the same
// lookups, a move-only owner that closes the catalog, and a list searched
// in order. Lookups take NUL-terminated strings, as gettext's do.
#ifndef PLURALS_PLURALS_CATALOG_HPP
#define PLURALS_PLURALS_CATALOG_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plurals_catalog.h"

namespace plurals {

class Catalog {
 public:
  Catalog() = default;
  // Takes ownership of an open catalog.
  explicit Catalog(PluralsCatalog* owned) noexcept : c_(owned) {}
  Catalog(Catalog&& other) noexcept : c_(std::exchange(other.c_, nullptr)), status_(other.status_) {}
  Catalog& operator=(Catalog&& other) noexcept {
    if (this != &other) {
      PluralsCatalogClose(c_);
      c_ = std::exchange(other.c_, nullptr);
      status_ = other.status_;
    }
    return *this;
  }
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  ~Catalog() { PluralsCatalogClose(c_); }

  // Opens a file, or bytes the caller keeps unchanged while the catalog lives.
  static Catalog Open(const std::string& path) {
    Catalog c;
    PluralsCatalogOpenFile(&c.c_, path.c_str(), &c.status_);
    return c;
  }
  static Catalog FromMemory(std::string_view bytes) {
    Catalog c;
    PluralsCatalogOpenMemory(&c.c_, bytes.data(), bytes.size(), &c.status_);
    return c;
  }

  explicit operator bool() const noexcept { return c_ != nullptr; }
  const PluralsCatalog* get() const noexcept { return c_; }
  const PluralsCatalogStatus& Status() const noexcept { return status_; }
  // "a string lies outside the file at byte 1234", or "" when open.
  std::string Error() const {
    if (c_) return std::string();
    return std::string(PluralsCatalogErrorText(status_.error)) + " at byte " + std::to_string(status_.offset);
  }
  PluralsCatalogInfo Info() const noexcept {
    PluralsCatalogInfo info{};
    PluralsCatalogGetInfo(c_, &info);
    return info;
  }

  // A closed (failed) catalog misses every lookup: the caller's text comes back.
  const char* Gettext(const char* msgid) const noexcept { return PluralsCatalogGettext(c_, msgid); }
  const char* Ngettext(const char* msgid, const char* plural, uint64_t n) const noexcept {
    return PluralsCatalogNgettext(c_, msgid, plural, n);
  }
  const char* Pgettext(const char* context, const char* msgid) const noexcept {
    return PluralsCatalogPgettext(c_, context, msgid);
  }
  const char* Npgettext(const char* context, const char* msgid, const char* plural, uint64_t n) const noexcept {
    return PluralsCatalogNpgettext(c_, context, msgid, plural, n);
  }
  // The entry for a key of any bytes (no NUL needed), as stored.
  bool Find(std::string_view key, PluralsCatalogMessage& out) const noexcept {
    return PluralsCatalogFind(c_, key.data(), key.size(), &out) == 1;
  }

 private:
  PluralsCatalog* c_ = nullptr;
  PluralsCatalogStatus status_{};
};

// Catalogs searched in order: a program's own, then its plugins'; or every
// file gettext would find for a domain and a locale list.
class Catalogs {
 public:
  void Add(Catalog c) {
    if (!c) return;
    list_.push_back(c.get());
    owned_.push_back(std::move(c));
  }
  // The files for `domain` under `dir` for `locales` (default: the
  // environment's messages locale), in gettext's order.
  static Catalogs ForDomain(const std::string& dir, const std::string& domain, const char* locales = nullptr) {
    Catalogs all;
    const std::string names = locales ? locales : PluralsMessagesLocale();
    PluralsCatalog* found[64];
    const size_t n = PluralsCatalogOpenDomain(found, 64, dir.c_str(), names.c_str(), domain.c_str(), nullptr);
    for (size_t i = 0; i < n; ++i) all.Add(Catalog(found[i]));
    return all;
  }
  size_t size() const noexcept { return list_.size(); }

  const char* Gettext(const char* msgid) const noexcept {
    return PluralsCatalogsGettext(list_.data(), list_.size(), msgid);
  }
  const char* Ngettext(const char* msgid, const char* plural, uint64_t n) const noexcept {
    return PluralsCatalogsNgettext(list_.data(), list_.size(), msgid, plural, n);
  }
  const char* Pgettext(const char* context, const char* msgid) const noexcept {
    return PluralsCatalogsPgettext(list_.data(), list_.size(), context, msgid);
  }
  const char* Npgettext(const char* context, const char* msgid, const char* plural, uint64_t n) const noexcept {
    return PluralsCatalogsNpgettext(list_.data(), list_.size(), context, msgid, plural, n);
  }

 private:
  std::vector<Catalog> owned_;
  std::vector<const PluralsCatalog*> list_;
};

}  // namespace plurals

#endif  // PLURALS_PLURALS_CATALOG_HPP
