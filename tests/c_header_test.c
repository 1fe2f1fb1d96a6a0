/* The public header used from C99: the records have the same layout as in
 * C++, and the functions link with C linkage. Exits non-zero on a failure. */
#include <plurals/plurals.h>
#include <plurals/plurals_cldr.h>
#include <plurals/plurals_compiled.h>
#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

#include <stddef.h>
#include <stdio.h>

/* Layout is checked first and behaviour after it, because the later calls hand these records
   across the boundary between C code and the library. A failed check is printed and counted and
   the run goes on, so one run can show several faults; the count decides the exit code. One
   PluralsGettext record is refilled by each reader in turn, so a form lookup must come before the
   next read. */
static int failures = 0;

static void Check(int ok, const char* what) {
  if (!ok) {
    printf("failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  const PluralsLanguage* pl = PluralsFindLanguage("pl_PL.UTF-8");
  Plurals polish;
  static PluralsGettext header; /* large: not on the stack */
  PluralsCompiled fast;
  size_t at = 0;
  Check(sizeof(PluralsForm) == 16, "sizeof(PluralsForm) == 16");
  Check(sizeof(Plurals) == 56, "sizeof(Plurals) == 56");
  Check(offsetof(PluralsForm, skip_teens) == 12, "offsetof(PluralsForm, skip_teens) == 12");
  /* 48 bytes are room for three forms of 16 bytes; the two 4-byte fields after them bring the
     record to 56. */
  Check(offsetof(Plurals, count) == 48, "offsetof(Plurals, count) == 48");
  Check(offsetof(Plurals, zero_form) == 52, "offsetof(Plurals, zero_form) == 52");
  Check(sizeof(PluralsGettext) == 2272, "sizeof(PluralsGettext) == 2272, as its header says");
  Check(sizeof(PluralsGettext) == 64 + PLURALS_GETTEXT_PRIVATE_SIZE, "the private part is the last, of its size");
  Check(offsetof(PluralsGettext, opaque) % 8 == 0, "the private part is aligned");
  Check(sizeof(PluralsCompiled) == PLURALS_COMPILED_SIZE, "sizeof(PluralsCompiled) == PLURALS_COMPILED_SIZE");
  Check(offsetof(PluralsCompiled, opaque) == 0, "the selector is its opaque part");
  Check(PluralsVersion() == PLURALS_VERSION_NUMBER, "the library is the headers' version");
  /* The next check reads pl->cfg, so a failed lookup has to end the run here. */
  if (pl == NULL) {
    printf("failed: no rule for pl_PL.UTF-8\n");
    return 1;
  }
  Check(PluralsReadCfg(&polish, pl->cfg) == 3, "Polish reads as 3 forms");
  Check(polish.form[1].skip_teens == 't', "the flag is stored as its byte");
  /* 22 ends in 2 and is no teen, so the range 2..4 modulo 10 takes it. 112 ends in 2 as well, but
     the t flag bars 12 modulo 100, which leaves the last form. */
  Check(PluralsGetForm(&polish, 22) == 1, "22 takes form 1");
  Check(PluralsGetForm(&polish, 112) == 2, "112 takes form 2");
  Check(PluralsGetForm(&polish, 1) == 0, "1 takes form 0");
  Check(PluralsReadGettext(&header, "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : "
                                    "n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;", &at) == 6,
        "an Arabic header reads");
  Check(PluralsGettextForm(&header, 11) == 4, "11 takes Arabic form 4");
  /* The + at byte 21 lacks its right operand, so the error points to the semicolon at byte 22. The
     && makes sure the call has stored at before it is compared. */
  Check(PluralsReadGettext(&header, "nplurals=2; plural=n +;", &at) == PLURALS_GETTEXT_SYNTAX_ERROR && at == 22,
        "a syntax error names its byte");
  Check(PluralsLanguageRule("he_IL", &header) == 4 && PluralsGettextForm(&header, 20) == 2,
        "Hebrew through the one path");
  Check(PluralsCompile(&fast, &polish) == 1 && PluralsCompiledForm(&fast, 122) == 1, "Polish as a table");
  /* Cut to 32 bits this count would be 705032704, which ends in 04 and would give form 1. */
  Check(PluralsCompiledForm(&fast, 5000000000ULL) == 2, "5,000,000,000 is Polish many, not few");
  /* Cut to 32 bits this count would be 6, form 2; the full number ends in 02. */
  Check(PluralsLanguageRule("pl", &header) == 3 && PluralsGettextForm(&header, 4294967302ULL) == 1,
        "2^32 + 6 is Polish few, not many");
  Check(PluralsCldrRule("en", PLURALS_ORDINAL, &header) == 4 && PluralsGettextForm(&header, 23) == 2,
        "English ordinals: 23rd");
  {
    static const char catalog[] = "Language: fr\nPlural-Forms: nplurals=2; plural=n > 1;\n";
    PluralsHeader info;
    size_t length = 0;
    const char* language = PluralsHeaderField(catalog, sizeof catalog - 1, "Language", &length);
    /* The length leaves out the literal's closing NUL. For French 0 > 1 is false, so 0 takes form
       0, unlike under the n != 1 default. */
    Check(PluralsReadHeader(&header, catalog, sizeof catalog - 1, &info) == 2 && info.status == PLURALS_HEADER_READ &&
              PluralsGettextForm(&header, 0) == 0,
          "a catalog header reads");
    Check(language != NULL && length == 2 && language[0] == 'f', "a header field is found");
    Check(PluralsReadHeader(&header, "Language: de\n", 13, NULL) == 2, "no plural fields: n != 1");
  }
  printf("%d passed, %d failed\n", 26 - failures, failures);
  return failures != 0;
}
