// plurals-lint's CLDR history check: a catalog whose rule is, by proof, an
// earlier CLDR version's cardinal rule for its language is told which
// versions and what changed; the tool's --fix --to cldr migrates it; a
// rule of no CLDR version keeps the findings it had.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fix.h"
#include "lint.h"
#include "run_program.h"

namespace {

lint::Catalog CatalogOf(const std::string& language, const std::string& plural_forms) {
  lint::Catalog c;
  c.has_header = true;
  c.header = "Language: " + language + "\nContent-Type: text/plain; charset=UTF-8\nPlural-Forms: " + plural_forms + "\n";
  lint::Message m{3, true, false, {"%d a", "%d b"}, "%d files", "c-format"};
  c.messages.push_back(m);
  return c;
}

std::vector<lint::Finding> LintOf(const std::string& language, const std::string& plural_forms) {
  static const lint::KnownRules known = lint::BuiltInRules();
  lint::VerdictCache cache;
  return lint::Lint(CatalogOf(language, plural_forms), language + ".po", known, cache);
}

std::string HistoryOf(const std::vector<lint::Finding>& findings) {
  for (const lint::Finding& f : findings)
    if (f.name == "cldr-history") {
      EXPECT_EQ(f.severity, lint::Severity::kNote);
      return f.message;
    }
  return "";
}

TEST(CldrLint, NamesTheCldrVersionAnOldRuleCatalogFollows) {
  const struct {
    const char* language;
    const char* plural_forms;
    const char* says;  // "" for no cldr-history note
  } rows[] = {
      // Hebrew's four forms of CLDR 41 and before, written two ways: by proof.
      {"he", "nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);",
       "the rule is CLDR's cardinal rule for he of CLDR 36 (or before) to 41 (4 forms, one two many other); CLDR 42 "
       "changed it: CLDR 49.0 has 3 forms, one two other (\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : "
       "2;\"); plurals-lint --fix --to cldr moves the catalog to it (1 plural message)"},
      {"he_IL", "nplurals=4; plural=n==1 ? 0 : n==2 ? 1 : (n%10==0 && n!=0 && n!=10) ? 2 : 3;", "CLDR 36 (or before) to 41"},
      {"vi", "nplurals=1; plural=0;", "for vi of CLDR 36 (or before) to 48 (1 form, other); CLDR 49 changed it"},
      {"scn", "nplurals=2; plural=n != 1;", "for scn of CLDR 36 (or before) to 45 (2 forms, one other); CLDR 46 changed"},
      {"es", "nplurals=2; plural=n != 1;", "for es of CLDR 36 (or before) to 39 (2 forms, one other); CLDR 40 changed"},
      {"fr", "nplurals=2; plural=n > 1;", "for fr of CLDR 36 (or before) to 37 (2 forms, one other); CLDR 38 changed"},
      // The newest rule, an unchanged language, a rule of no version: no note.
      {"he", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;", ""},
      {"pl", "nplurals=3; plural=n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2;", ""},
      {"he", "nplurals=2; plural=n != 1;", ""},
      {"vi", "nplurals=2; plural=n != 1;", ""},
      {"he", "nplurals=4; plural=n==1 ? 0 : n==2 ? 1 : n%10==0 ? 2 : 3;", ""},
  };
  for (const auto& r : rows) {
    const std::string history = HistoryOf(LintOf(r.language, r.plural_forms));
    if (*r.says == '\0') {
      EXPECT_EQ(history, "") << r.language << " " << r.plural_forms;
    } else {
      EXPECT_NE(history.find(r.says), std::string::npos) << r.language << " " << r.plural_forms << "\n" << history;
    }
  }
}

// The note comes beside the findings the catalog had, which stay as they were.
TEST(CldrLint, KeepsTheOtherFindings) {
  const struct {
    const char* plural_forms;
    std::vector<std::string> names;
  } rows[] = {
      {"nplurals=2; plural=n != 1;", {"rule-variant"}},  // 8 of 28 Hebrew catalogs
      {"nplurals=4; plural=n==1 ? 0 : n==2 ? 1 : n%10==0 ? 2 : 3;", {"different-rule", "plural-count"}},
  };
  for (const auto& r : rows) {
    std::vector<std::string> names;
    for (const lint::Finding& f : LintOf("he", r.plural_forms)) names.push_back(f.name);
    EXPECT_EQ(names, r.names) << r.plural_forms;
  }
  std::vector<std::string> names;
  for (const lint::Finding& f : LintOf("vi", "nplurals=1; plural=0;")) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"cldr-history", "plural-count"}));
}

// The migration the note suggests: --fix --to cldr moves a Hebrew catalog
// of CLDR 41's four forms to CLDR 49's three, each translation where the
// proof puts its counts (CLDR 41's many, 20, 30, ..., joins other: fuzzy,
// and its own text is reported dropped).
TEST(CldrLint, FixToCldrIsTheMigration) {
  const std::string path = std::string(TEMP_DIR) + "/cldr-lint-he.po";
  {
    std::ofstream po(path);
    po << "msgid \"\"\nmsgstr \"\"\n\"Language: he\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
          "\"Plural-Forms: nplurals=4; plural=(n==1 ? 0 : n==2 ? 1 : n>10 && n%10==0 ? 2 : 3);\\n\"\n\n"
          "#, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d one\"\nmsgstr[1] \"%d two\"\n"
          "msgstr[2] \"%d many\"\nmsgstr[3] \"%d other\"\n";
  }
  lint::FixOptions o;
  o.to = "cldr";
  // 1: work to review (an entry fuzzy, CLDR 41's many dropped).
  ASSERT_EQ(lint::Fix(path, o), 1);
  const std::string fixed = Slurp(path);
  EXPECT_NE(fixed.find("\"Plural-Forms: nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;\\n\""), std::string::npos) << fixed;
  EXPECT_NE(fixed.find("#, fuzzy, c-format\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d one\"\n"
                       "msgstr[1] \"%d two\"\nmsgstr[2] \"%d other\"\n"),
            std::string::npos)
      << fixed;
  EXPECT_EQ(HistoryOf(LintOf("he", "nplurals=3; plural=n==1 ? 0 : n==2 ? 1 : 2;")), "");
}

}  // namespace
