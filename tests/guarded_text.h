// Text that ends right before an inaccessible page: a reader that looks one
// byte past the text's NUL (or past a length it was given) faults at once,
// in any build, not only under AddressSanitizer.
#ifndef PLURALS_TESTS_GUARDED_TEXT_H
#define PLURALS_TESTS_GUARDED_TEXT_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

class GuardedText {
 public:
  GuardedText() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* area = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) throw std::runtime_error("mmap failed");
    area_ = static_cast<char*>(area);
    if (mprotect(area_ + page_, page_, PROT_NONE) != 0) throw std::runtime_error("mprotect failed");
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;
  ~GuardedText() { munmap(area_, 2 * page_); }

  // `text` and its NUL as the last bytes before the guard page.
  const char* WithNul(const std::string& text) {
    if (text.size() + 1 > page_) throw std::length_error("text longer than a page");
    char* at = area_ + page_ - text.size() - 1;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    return at;
  }

  // `text` with no NUL at all: its last byte is the last before the guard.
  const char* WithoutNul(const std::string& text) {
    if (text.size() > page_) throw std::length_error("text longer than a page");
    char* at = area_ + page_ - text.size();
    std::memcpy(at, text.data(), text.size());
    return at;
  }

  std::size_t capacity() const { return page_ - 1; }

 private:
  std::size_t page_;
  char* area_ = nullptr;
};

#endif  // PLURALS_TESTS_GUARDED_TEXT_H
