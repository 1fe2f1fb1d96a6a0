// plurals-explain --header and plurals-lint on every header of
// header_rows.h: both say the same thing in the same words, by whose rule
// it is (glibc's fallback, glibc's crash, this library's own bound), and
// stay silent alike where glibc reads the rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <plurals/plurals_header.h>

#include "explain.h"
#include "header_verdict.h"
#include "header_rows.h"
#include "oracles/header_catalog.h"
#include "run_program.h"

namespace {

const std::string kExplain = Quoted(PLURALS_EXPLAIN);
const std::string kLint = Quoted(PLURALS_LINT);

// The header as a .po file's msgstr writes it, for --header.
std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (c == '"' || c == '\\') out += std::string("\\") + static_cast<char>(c);
    else if (c < 32 || c >= 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The lint finding a header's status gives ("" for none).
std::string LintName(const PluralsHeader& info, const std::string& verdict) {
  switch (info.status) {
    case PLURALS_HEADER_ABSENT: return "no-plural-forms";
    case PLURALS_HEADER_FALLBACK: return info.code == PLURALS_GETTEXT_NO_NPLURALS ? "no-nplurals" : "unreadable-plural";
    case PLURALS_HEADER_TRAPS: return "division-by-zero";
    case PLURALS_HEADER_BEYOND: return "beyond-bounds";
    default: return verdict.empty() ? "" : "nplurals-mismatch";
  }
}

TEST(HeaderTools, ExplainAndLintAgreeOnEveryHeader) {
  int index = 0;
  for (const header_rows::Row& row : header_rows::Rows()) {
    PluralsGettext g;
    PluralsHeader info;
    PluralsReadHeader(&g, row.header.data(), row.header.size(), &info);
    const std::string verdict = tool::HeaderVerdict(info, row.header.data(), row.header.size());
    const std::string mo = std::string(TEMP_DIR) + "/header-tools-" + std::to_string(index++) + ".mo";
    {
      std::ofstream out(mo, std::ios::binary);
      out << header_catalog::MoFile(row.header, 2);
    }
    const Outcome lint = RunProgram(kLint + " " + Quoted(mo));
    const Outcome explain = RunProgram(kExplain + " --upto 3 --header " + Quoted(Escaped(row.header)));
    EXPECT_LE(explain.exit_code, 1) << row.name << ": " << explain.err;
    const std::string name = LintName(info, verdict);
    if (!name.empty()) {
      // A header beyond this library's bounds that glibc reads is a note;
      // no rule at all is one where glibc's n != 1 is the language's.
      const bool note = name == "beyond-bounds" ||
                        (name == "no-plural-forms" && lint.out.find(": note: " + name + ": ") != std::string::npos);
      EXPECT_NE(lint.out.find((note ? ": note: " : ": warning: ") + name + ": "), std::string::npos)
          << row.name << "\n" << lint.out;
      EXPECT_NE(lint.out.find(verdict), std::string::npos) << row.name << "\n" << lint.out;
      EXPECT_NE(explain.out.find(verdict), std::string::npos) << row.name << "\n" << explain.out;
    }
    // Where glibc reads the rule, neither tool says it does not (a division
    // by zero at run time, at some count, is said as such: glibc traps there).
    if (row.status == PLURALS_HEADER_READ || row.status == PLURALS_HEADER_ABSENT) {
      PluralsGettextFacts facts;
      PluralsGettextAnalyze(&g, &facts);
      if (facts.divides_by_zero) {
        EXPECT_NE(lint.out.find(": warning: division-by-zero: count " + std::to_string(facts.first_division_by_zero)),
                  std::string::npos)
            << row.name << "\n" << lint.out;
      }
      for (const char* refusal : {"glibc's fallback", "SIGFPE", "this library's own bound"}) {
        if (facts.divides_by_zero && std::string(refusal) == "SIGFPE") continue;
        EXPECT_EQ(lint.out.find(refusal), std::string::npos) << row.name << "\n" << lint.out;
        EXPECT_EQ(explain.out.find(refusal), std::string::npos) << row.name << "\n" << explain.out;
      }
    }
    // The explanation is of what serves the catalog, as glibc reads it.
    std::string counts = "counts 0..3 by form:\n";
    const std::vector<std::string> runs = explain::NumbersByForm(g, static_cast<int>(g.nplurals), 3);
    for (std::size_t k = 0; k < runs.size(); ++k) counts += "  form " + std::to_string(k) + ": " + runs[k] + "\n";
    EXPECT_NE(explain.out.find(counts), std::string::npos) << row.name << "\n" << explain.out;
  }
}

}  // namespace
