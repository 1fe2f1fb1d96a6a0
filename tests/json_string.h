// A strict reader of JSON strings for the tests, undoing the tools'
// documented scheme for bytes that are not UTF-8 (tools/common/text.h).
#ifndef PLURALS_TESTS_JSON_STRING_H
#define PLURALS_TESTS_JSON_STRING_H

#include <cstdint>
#include <string>
#include <string_view>

#include "text.h"

// A strict reader of one JSON string (RFC 8259) that undoes the
// documented scheme: \uDCXX is the byte XX, other code points their UTF-8.
// False when the text is not a valid JSON string.
inline bool DecodeJson(const std::string& q, std::string& out) {
  out.clear();
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
  const auto hex4 = [&q](std::size_t at, uint32_t& v) {
    if (q.size() - at < 4) return false;
    v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      const char c = q[i];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    return true;
  };
  for (std::size_t at = 1; at + 1 < q.size();) {
    const unsigned char c = static_cast<unsigned char>(q[at]);
    if (c < 32 || c == '"') return false;
    if (c >= 0x80) {  // raw text must be well-formed UTF-8
      const std::size_t n = tool::Utf8Length(std::string_view(q).substr(0, q.size() - 1), at);
      if (n == 0) return false;
      out.append(q, at, n);
      at += n;
      continue;
    }
    if (c != '\\') {
      out += static_cast<char>(c);
      ++at;
      continue;
    }
    if (at + 2 >= q.size()) return false;
    const char e = q[at + 1];
    const std::string simple = "\"\\/bfnrt", value = "\"\\/\b\f\n\r\t";
    if (simple.find(e) != std::string::npos) {
      out += value[simple.find(e)];
      at += 2;
      continue;
    }
    uint32_t v = 0;
    if (e != 'u' || !hex4(at + 2, v)) return false;
    at += 6;
    if (v >= 0xDC80 && v <= 0xDCFF) {
      out += static_cast<char>(v - 0xDC00);
    } else if (v >= 0xD800 && v <= 0xDFFF) {
      return false;  // the scheme writes no other surrogate
    } else if (v < 0x80) {
      out += static_cast<char>(v);
    } else {
      return false;  // the scheme writes other code points as UTF-8
    }
  }
  return true;
}

// The string value of "key" in a one-line JSON object the tools write
// (keys are unique and never nested inside other strings there), decoded;
// false when absent or not a valid string.
inline bool JsonField(const std::string& line, const std::string& key, std::string& out) {
  const std::string k = "\"" + key + "\":\"";
  const std::size_t at = line.find(k);
  if (at == std::string::npos) return false;
  std::size_t end = at + k.size();
  while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
  if (end >= line.size()) return false;
  return DecodeJson(line.substr(at + k.size() - 1, end - (at + k.size() - 1) + 1), out);
}

#endif  // PLURALS_TESTS_JSON_STRING_H
