// Opening the files a user names: regular files only (a device or a FIFO
// named on the command line is refused, never read or waited on), at most
// kMaxCatalogBytes, mapped rather than read, so that a huge or sparse file
// costs only the pages the readers touch.
#ifndef PLURALS_TOOLS_LINT_CATALOG_FILE_H
#define PLURALS_TOOLS_LINT_CATALOG_FILE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "lint.h"

namespace lint {

// Larger than any real catalog by far; a .mo file's offsets are 32-bit.
constexpr std::size_t kMaxCatalogBytes = std::size_t{1} << 30;

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // False with `error` set when `path` is not a readable regular file of
  // at most kMaxCatalogBytes.
  bool Open(const std::string& path, std::string& error);
  std::string_view bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* map_ = nullptr;
};

// Reads the catalog at `path` (.po through the tools' .po reader, else .mo); false
// with `error` when it does not read.
bool ReadCatalog(const std::string& path, Catalog& out, std::string& error);

}  // namespace lint

#endif  // PLURALS_TOOLS_LINT_CATALOG_FILE_H
