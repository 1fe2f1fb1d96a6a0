/* The public header used from C99: the records have the same layout as in
 * C++, and the functions link with C linkage. Exits non-zero on a failure. */
#include <plurals/plurals.h>
#include <plurals/plurals_languages.h>

#include <stddef.h>
#include <stdio.h>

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
  Check(sizeof(PluralsForm) == 16, "sizeof(PluralsForm) == 16");
  Check(sizeof(Plurals) == 56, "sizeof(Plurals) == 56");
  Check(offsetof(PluralsForm, skip_teens) == 12, "offsetof(PluralsForm, skip_teens) == 12");
  Check(offsetof(Plurals, count) == 48, "offsetof(Plurals, count) == 48");
  Check(offsetof(Plurals, zero_form) == 52, "offsetof(Plurals, zero_form) == 52");
  if (pl == NULL) {
    printf("failed: no rule for pl_PL.UTF-8\n");
    return 1;
  }
  Check(PluralsReadCfg(&polish, pl->cfg) == 3, "Polish reads as 3 forms");
  Check(polish.form[1].skip_teens == 't', "the flag is stored as its byte");
  Check(PluralsGetForm(&polish, 22) == 1, "22 takes form 1");
  Check(PluralsGetForm(&polish, 112) == 2, "112 takes form 2");
  Check(PluralsGetForm(&polish, 1) == 0, "1 takes form 0");
  printf("%d passed, %d failed\n", 10 - failures, failures);
  return failures != 0;
}
