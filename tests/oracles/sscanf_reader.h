// A reader built the classic way, on std::sscanf with the two patterns the
// engine's own scanner follows. It is the oracle of the differential reader
// tests and fuzzer, and the baseline of the reading benchmark. It inherits
// sscanf's faults (undefined on numbers outside int, locale-dependent
// whitespace), so it is only ever run in the C locale on in-range numbers
// where its answer is compared.
#ifndef PLURALS_TESTS_ORACLES_SSCANF_READER_H
#define PLURALS_TESTS_ORACLES_SSCANF_READER_H

#include <cstddef>
#include <cstdio>
#include <cstring>

#include <plurals/plurals.h>

inline int SscanfReadCfg(Plurals* plurals, const char* cfg) {
  std::memset(plurals, 0, sizeof *plurals);
  plurals->zero_form = -1;
  const char* at = cfg;
  int zero = 0;
  if (std::sscanf(at, " z = %d ", &zero) == 1) {
    plurals->zero_form = zero;
    at = std::strchr(cfg, ';');
    if (!at) return 1;
    ++at;
  }
  for (int turn = 0; turn < 3; ++turn) {
    int start = 0, finish = 0, modulo = 0;
    char flag[2] = {0, 0};
    const int got = std::sscanf(at, " %d %d %d %1[^;] ", &start, &finish, &modulo, flag);
    if (got == EOF) break;
    if (got >= 1) {
      PluralsForm& form = plurals->form[plurals->count++];
      form.start = start;
      form.finish = got == 1 ? start : finish;
      form.modulo = modulo;
      form.skip_teens = static_cast<unsigned char>(flag[0]);
    }
    at = std::strchr(at, ';');
    if (!at) break;
    ++at;
  }
  return static_cast<int>(plurals->count) + 1;
}

// True when a run of digits in the text stands for a number outside int:
// sscanf's value is undefined there, so only the shape of the reading can
// be compared. Decided from the text alone, never by the engine's scanner,
// and errs on the side of "outside".
inline bool HasHugeNumber(const char* text) {
  for (const char* p = text; *p;) {
    if (*p < '0' || *p > '9') {
      ++p;
      continue;
    }
    const bool negative = p > text && p[-1] == '-';
    while (*p == '0') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    const size_t len = static_cast<size_t>(p - digits);
    const char* limit = negative ? "2147483648" : "2147483647";
    if (len > 10 || (len == 10 && std::memcmp(digits, limit, 10) > 0)) return true;
  }
  return false;
}

#endif  // PLURALS_TESTS_ORACLES_SSCANF_READER_H
