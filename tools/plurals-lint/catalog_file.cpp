/*
 * Turns a path named by the user into a Catalog. Every path first goes through MappedFile::Open,
 * so a .po file meets the same type and size checks as a .mo file. After that the two part: ReadPo
 * is given the path, while ReadMo parses the mapped bytes and its messages are copied into the
 * catalog. Failures come back as false with a text in the error argument.
 */
#include "catalog_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "mo_reader.h"
#include "po_reader.h"

namespace lint {

MappedFile::~MappedFile() {
  if (map_) munmap(map_, size_);
}

bool MappedFile::Open(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool ok = false;
  if (fstat(fd, &st) != 0) {
    error = std::string("cannot stat: ") + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device, not a catalog file"
            : S_ISFIFO(st.st_mode)                      ? "a FIFO, not a catalog file"
                                                        : "not a regular file";
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxCatalogBytes) {
    error = "larger than " + std::to_string(kMaxCatalogBytes >> 20) + " MiB, more than any catalog";
  } else if (st.st_size == 0) {
    // An empty file opens without a mapping, since mmap refuses a length of 0; bytes() is then an
    // empty view and the destructor has nothing to unmap.
    ok = true;
  } else {
    size_ = static_cast<std::size_t>(st.st_size);
    void* map = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) {
      error = std::string("cannot map: ") + std::strerror(errno);
      // Back to 0, so that bytes() does not pair a null pointer with a length.
      size_ = 0;
    } else {
      map_ = map;
      data_ = static_cast<const char*>(map);
      ok = true;
    }
  }
  // A mapping outlives its descriptor, so the descriptor is closed on success and failure alike.
  close(fd);
  return ok;
}

bool ReadCatalog(const std::string& path, Catalog& out, std::string& error) {
  MappedFile file;
  if (!file.Open(path, error)) return false;
  const std::string_view bytes = file.bytes();
  if (path.size() >= 3 && path.compare(path.size() - 3, 3, ".po") == 0) return ReadPo(path, out, error);
  const MoFile mo = ReadMo(bytes);
  if (!mo.ok) {
    error = mo.error;
    return false;
  }
  // The caller's catalog is replaced only once the .mo file has parsed.
  out = Catalog{};
  out.has_header = mo.has_header;
  out.header = mo.header;
  out.header_line = 1;
  for (const MoMessage& m : mo.messages)
    out.messages.push_back(Message{m.number, !m.msgid_plural.empty(), false, m.msgstr, m.msgid_plural, ""});
  return true;
}

}  // namespace lint
