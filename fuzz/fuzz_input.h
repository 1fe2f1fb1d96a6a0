// A fuzz input as the text a reader gets: cut at its first NUL, in a heap
// buffer of exactly its length and the NUL, so that a read past the end is
// a heap overflow the sanitizer reports.
#ifndef PLURALS_FUZZ_FUZZ_INPUT_H
#define PLURALS_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

inline std::unique_ptr<char[]> ExactText(const uint8_t* data, size_t size, size_t& len) {
  len = strnlen(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<char[]> text(new char[len + 1]);
  std::memcpy(text.get(), data, len);
  text[len] = '\0';
  return text;
}

#endif  // PLURALS_FUZZ_FUZZ_INPUT_H
