/* plurals' libintl: the exported functions, under their own names and
 * GNU libintl's libintl_ ones. Unversioned: a preloaded definition wins
 * over glibc's dcgettext@GLIBC_2.2.5 only without a version. */
#include "libintl.h"

#include "intl_internal.h"

/* Each gettext variant fills in what its caller leaves out and hands over to IntlLookup: a NULL
   domain stands for the current text domain, the category defaults to LC_MESSAGES, and a NULL
   second msgid marks a singular lookup, whose n of 0 is only a filler. The libintl_ functions
   forward to the plain names, so both sets take the same path. */
INTL_EXPORT char* gettext(const char* msgid) { return IntlLookup(NULL, msgid, NULL, 0, LC_MESSAGES); }
INTL_EXPORT char* dgettext(const char* domainname, const char* msgid) {
  return IntlLookup(domainname, msgid, NULL, 0, LC_MESSAGES);
}
INTL_EXPORT char* dcgettext(const char* domainname, const char* msgid, int category) {
  /* The category goes on as given, LC_ALL included: IntlLookup decides what it means. */
  return IntlLookup(domainname, msgid, NULL, 0, category);
}
INTL_EXPORT char* ngettext(const char* msgid, const char* msgid_plural, unsigned long n) {
  /* A NULL second msgid would turn this into a singular lookup and lose n, so msgid stands in for
     a missing plural: ngettext("file", NULL, 5) still selects a form for 5, and a miss gives
     "file" for any n. */
  return IntlLookup(NULL, msgid, msgid_plural ? msgid_plural : msgid, n, LC_MESSAGES);
}
INTL_EXPORT char* dngettext(const char* domainname, const char* msgid, const char* msgid_plural, unsigned long n) {
  return IntlLookup(domainname, msgid, msgid_plural ? msgid_plural : msgid, n, LC_MESSAGES);
}
INTL_EXPORT char* dcngettext(const char* domainname, const char* msgid, const char* msgid_plural, unsigned long n,
                             int category) {
  return IntlLookup(domainname, msgid, msgid_plural ? msgid_plural : msgid, n, category);
}

INTL_EXPORT char* libintl_gettext(const char* msgid) { return gettext(msgid); }
INTL_EXPORT char* libintl_dgettext(const char* domainname, const char* msgid) { return dgettext(domainname, msgid); }
INTL_EXPORT char* libintl_dcgettext(const char* domainname, const char* msgid, int category) {
  return dcgettext(domainname, msgid, category);
}
INTL_EXPORT char* libintl_ngettext(const char* msgid, const char* msgid_plural, unsigned long n) {
  return ngettext(msgid, msgid_plural, n);
}
INTL_EXPORT char* libintl_dngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                    unsigned long n) {
  return dngettext(domainname, msgid, msgid_plural, n);
}
INTL_EXPORT char* libintl_dcngettext(const char* domainname, const char* msgid, const char* msgid_plural,
                                     unsigned long n, int category) {
  return dcngettext(domainname, msgid, msgid_plural, n, category);
}
/* The setters forward too, so a domain or binding set under either name holds for lookups under
   both. */
INTL_EXPORT char* libintl_textdomain(const char* domainname) { return textdomain(domainname); }
INTL_EXPORT char* libintl_bindtextdomain(const char* domainname, const char* dirname) {
  return bindtextdomain(domainname, dirname);
}
INTL_EXPORT char* libintl_bind_textdomain_codeset(const char* domainname, const char* codeset) {
  return bind_textdomain_codeset(domainname, codeset);
}
