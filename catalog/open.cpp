// Opening a catalog: the caller's bytes, checked whole; or a file, read
// into memory up to PLURALS_CATALOG_READ_LIMIT bytes and mapped beyond,
// its strings checked as lookups reach them; closing.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "internal/catalog.h"

#ifdef PLURALS_CATALOG_POSIX
#  include <fcntl.h>
#  include <sys/mman.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

using namespace plurals_catalog;

namespace {

// Stands for the bytes of an empty file, so that `data` is never NULL.
const unsigned char kNothing = 0;

// A plain record (no constructor, no destructor), zeroed but for its cold
// tail, the header reader's details (2 KB of its 3), which GetInfo writes
// before it reads them: a catalog that never reports them never touches
// their pages (calloc would clear them all).
static_assert(std::is_trivially_default_constructible<PluralsCatalog>::value &&
                  std::is_trivially_destructible<PluralsCatalog>::value,
              "PluralsCatalog must stay a plain record");
static_assert(std::is_standard_layout<PluralsCatalog>::value && offsetof(Details, state) == 0 &&
                  offsetof(PluralsCatalog, details) + sizeof(Details) == sizeof(PluralsCatalog),
              "the cold tail is details, its state first");
PluralsCatalog* Allocate() {
  void* p = std::malloc(sizeof(PluralsCatalog));
  if (p != nullptr) std::memset(p, 0, offsetof(PluralsCatalog, details) + sizeof(Details::state));
  return static_cast<PluralsCatalog*>(p);
}

void Release(PluralsCatalog* c) {
#ifdef PLURALS_CATALOG_POSIX
  if (c->mapping) munmap(c->mapping, c->mapping_size);
#endif
  std::free(c->copy);
  std::free(c->hash_copy);
  std::free(c->expression);
  for (uint32_t i = 0; i < c->nsysdep; ++i) {
    std::free(c->sysdep[i].original);
    std::free(c->sysdep[i].translation);
  }
  std::free(c->sysdep);
  FreeIndex(c);
  std::free(c);
}

int Open(PluralsCatalog** out, PluralsCatalog* c, Checks checks, PluralsCatalogStatus* status) {
  const int r = Validate(c, checks, status);
  if (r != 0) {
    Release(c);
    *out = nullptr;
    return r;
  }
  *out = c;
  return 0;
}

#ifdef PLURALS_CATALOG_POSIX
// Reads `size` bytes of the open file into a copy of the catalog's own.
int ReadAll(PluralsCatalog* c, int fd, size_t size, PluralsCatalogStatus* status) {
  c->copy = static_cast<unsigned char*>(std::malloc(size));
  if (c->copy == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  size_t got = 0;
  while (got < size) {
    const ssize_t k = read(fd, c->copy + got, size - got);
    if (k < 0 && errno == EINTR) continue;
    // Shorter than fstat said: cut while being read.
    if (k <= 0) return Fail(status, PLURALS_CATALOG_IO, got, k < 0 ? errno : 0);
    got += static_cast<size_t>(k);
  }
  c->data = c->copy;
  c->size = size;
  return 0;
}
#endif

}  // namespace

int plurals_catalog::OpenBytes(PluralsCatalog** out, const void* bytes, size_t size, bool check,
                               PluralsCatalogStatus* status) {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (bytes == nullptr && size > 0) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = Allocate();
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  c->data = bytes ? static_cast<const unsigned char*>(bytes) : &kNothing;
  c->size = size;
  return Open(out, c, check ? CheckEverything : nullptr, status);
}

extern "C" {

int PluralsCatalogOpenMemory(PluralsCatalog** out, const void* bytes, size_t size,
                             PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  return OpenBytes(out, bytes, size, true, status);
}

int PluralsCatalogOpenFile(PluralsCatalog** out, const char* path, PluralsCatalogStatus* status) PLURALS_NOEXCEPT {
  if (out == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  *out = nullptr;
  if (path == nullptr) return Fail(status, PLURALS_CATALOG_BAD_ARGUMENT, 0);
  PluralsCatalog* c = Allocate();
  if (c == nullptr) return Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
  c->data = &kNothing;
  int r = 0;
#ifdef PLURALS_CATALOG_POSIX
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int e = errno;
    Release(c);
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  struct stat st;
  if (fstat(fd, &st) != 0) r = Fail(status, PLURALS_CATALOG_IO, 0, errno);
  else if (!S_ISREG(st.st_mode)) r = Fail(status, PLURALS_CATALOG_NOT_REGULAR, 0);
  else if (static_cast<uint64_t>(st.st_size) > PLURALS_CATALOG_MAX_FILE) r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
  const size_t size = r == 0 ? static_cast<size_t>(st.st_size) : 0;
  if (r == 0 && size > PLURALS_CATALOG_READ_LIMIT) {
    // Mapped: the pages a lookup reads, when it reads them. The mapping
    // holds the file that was opened, whatever is renamed over its path.
    void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      c->mapping = m;
      c->mapping_size = size;
      c->data = static_cast<const unsigned char*>(m);
      c->size = size;
    } else {
      r = ReadAll(c, fd, size, status);  // not mappable: read it
    }
  } else if (r == 0 && size > 0) {
    // Read: nothing done to the file from now on reaches the catalog.
    r = ReadAll(c, fd, size, status);
  }
  close(fd);
#else
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    const int e = errno;
    Release(c);
    return Fail(status, PLURALS_CATALOG_IO, 0, e);
  }
  unsigned char buf[65536];
  size_t k, room = 0;
  while (r == 0 && (k = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (c->size + k > PLURALS_CATALOG_MAX_FILE) {
      r = Fail(status, PLURALS_CATALOG_TOO_LARGE, 0);
      break;
    }
    if (room - c->size < k) {
      room = room ? 2 * room : sizeof buf;
      unsigned char* grown = static_cast<unsigned char*>(std::realloc(c->copy, room));
      if (grown == nullptr) {
        r = Fail(status, PLURALS_CATALOG_NO_MEMORY, 0);
        break;
      }
      c->copy = grown;
    }
    std::memcpy(c->copy + c->size, buf, k);
    c->size += k;
  }
  if (r == 0 && std::ferror(f)) r = Fail(status, PLURALS_CATALOG_IO, c->size, errno);
  std::fclose(f);
  if (c->copy) c->data = c->copy;
#endif
  if (r != 0) {
    Release(c);
    return r;
  }
  return Open(out, c, nullptr, status);
}

void PluralsCatalogClose(PluralsCatalog* catalog) PLURALS_NOEXCEPT {
  if (catalog) Release(catalog);
}

}  // extern "C"
