// Opening a catalog: from the caller's memory, or a file mapped (or read
// where it cannot be mapped), then validated; closing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "internal/catalog.h"

#ifdef PLURALS_CATALOG_POSIX
#  include <fcntl.h>
#  include <sys/mman.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

using namespace plurals_catalog;

namespace {

void Release(PluralsCatalog* c) {
#ifdef PLURALS_CATALOG_POSIX
  if (c->mapping) munmap(c->mapping, c->mapping_size);
#endif
  delete c;
}

int Open(PluralsCatalog** out, PluralsCatalog* c, PluralsCatalogStatus* status) {
  int r;
  try {
    r = Validate(c, status);
  } catch (const std::bad_alloc&) {
    r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  }
  if (r != 0) {
    Release(c);
    *out = nullptr;
    return r;
  }
  *out = c;
  return 0;
}

}  // namespace

extern "C" {

int PluralsCatalogOpenMemory(PluralsCatalog** out, const void* bytes, size_t size,
                             PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (bytes == nullptr && size > 0) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = new (std::nothrow) PluralsCatalog;
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  static const unsigned char kNone = 0;
  c->data = bytes ? static_cast<const unsigned char*>(bytes) : &kNone;
  c->size = size;
  return Open(out, c, status);
}

int PluralsCatalogOpenFile(PluralsCatalog** out, const char* path, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (path == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = new (std::nothrow) PluralsCatalog;
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
#ifdef PLURALS_CATALOG_POSIX
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    delete c;
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  struct stat st;
  int r = 0;
  if (fstat(fd, &st) != 0) r = Fail(status, PLURALS_CATALOG_IO, 0, errno);
  else if (!S_ISREG(st.st_mode)) r = Fail(status, PLURALS_CATALOG_NOT_REGULAR, 0);
  else if (static_cast<uint64_t>(st.st_size) > PLURALS_CATALOG_MAX_FILE) r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
  if (r == 0 && st.st_size > 0) {
    void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      c->mapping = m;
      c->mapping_size = static_cast<size_t>(st.st_size);
      c->data = static_cast<const unsigned char*>(m);
      c->size = c->mapping_size;
    } else {
      // Not mappable: read it.
      try {
        c->copy.resize(static_cast<size_t>(st.st_size));
      } catch (const std::bad_alloc&) {
        r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
      }
      size_t got = 0;
      while (r == 0 && got < c->copy.size()) {
        const ssize_t k = read(fd, c->copy.data() + got, c->copy.size() - got);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) r = Fail(status, PLURALS_CATALOG_IO, got, k < 0 ? errno : 0);
        else got += static_cast<size_t>(k);
      }
      c->data = c->copy.data();
      c->size = c->copy.size();
    }
  }
  close(fd);
  if (r != 0) {
    delete c;
    return r;
  }
  if (c->size == 0) {
    static const unsigned char kNone = 0;
    c->data = &kNone;
  }
#else
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    const int e = errno;
    delete c;
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  int r = 0;
  try {
    unsigned char buf[65536];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof buf, f)) > 0) {
      if (c->copy.size() + k > PLURALS_CATALOG_MAX_FILE) {
        r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
        break;
      }
      c->copy.insert(c->copy.end(), buf, buf + k);
    }
    if (r == 0 && std::ferror(f)) r = Fail(status, PLURALS_CATALOG_IO, c->copy.size(), errno);
  } catch (const std::bad_alloc&) {
    r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  }
  std::fclose(f);
  if (r != 0) {
    delete c;
    return r;
  }
  static const unsigned char kNone = 0;
  c->data = c->copy.empty() ? &kNone : c->copy.data();
  c->size = c->copy.size();
#endif
  return Open(out, c, status);
}

void PluralsCatalogClose(PluralsCatalog* catalog) PLURALS_NOEXCEPT {
  if (catalog) Release(catalog);
}

}  // extern "C"
