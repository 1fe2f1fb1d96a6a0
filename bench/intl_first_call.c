/* A program just started that translates one message, as a translated
 * program starts: setlocale, bindtextdomain, then its first dcgettext,
 * timed with the answer read. Built twice, linked with glibc's gettext and
 * with plurals' libintl, and started afresh for each measurement by
 * plurals_intl_bench.
 *
 *   plurals_intl_first_call ROOT DOMAIN MSGID
 *
 * Prints the microseconds the call took; exits 1 when it found no
 * translation (LANGUAGE names the catalog's folder under ROOT). */
#define _GNU_SOURCE 1
#include <libintl.h>
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static double Microseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

int main(int argc, char** argv) {
  const char* answer;
  size_t length;
  double t0, t1;
  if (argc != 4 || setlocale(LC_ALL, "C.UTF-8") == NULL) return 2;
  bindtextdomain(argv[2], argv[1]);
  t0 = Microseconds();
  answer = dcgettext(argv[2], argv[3], LC_MESSAGES);
  length = strlen(answer);
  t1 = Microseconds();
  printf("%.2f\n", t1 - t0);
  return answer == argv[3] || length == 0;
}
