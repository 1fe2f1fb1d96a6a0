// plurals-gettext: GNU's gettext and ngettext programs, on the catalog
// runtime. The same arguments, environment and output:
//
//   plurals-gettext [-d DOMAIN] [-c CONTEXT] [-e|-E] [-n] [[DOMAIN] MSGID]
//   plurals-gettext [-d DOMAIN] [-c CONTEXT] [-e|-E] [-n] -s [MSGID]...
//   plurals-gettext [-d DOMAIN] [-c CONTEXT] [-e|-E] [DOMAIN] MSGID MSGID-PLURAL COUNT
//
// Three or four arguments (or the name "ngettext") mean ngettext. DOMAIN
// defaults to $TEXTDOMAIN, the folder to $TEXTDOMAINDIR, else
// /usr/share/locale; the locale is LANGUAGE / LC_ALL / LC_MESSAGES / LANG
// as gettext takes them. --catalog FILE.mo (repeatable) names catalogs
// directly, searched in order, instead of the domain's files.
#include <getopt.h>
#include <langinfo.h>
#include <plurals/plurals_catalog.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "charset.h"
#include "text.h"

namespace {

const char* program = "plurals-gettext";

// -e: \a \b \f \n \r \t \v \\ and \NNN octal, and in gettext's mode \c,
// which drops the trailing newline (and itself); anything else stays as
// written (ngettext's "\c" too, as GNU's ngettext keeps it).
std::string Expand(const char* s, bool ngettext, bool& no_newline) {
  return tool::ExpandEscapes(s, ngettext ? tool::kNgettextEscapes : tool::kGettextEscapes, &no_newline);
}

void Usage(FILE* to, bool ngettext) {
  if (ngettext)
    std::fprintf(to, "Usage: %s [OPTION] [TEXTDOMAIN] MSGID MSGID-PLURAL COUNT\n", program);
  else
    std::fprintf(to, "Usage: %s [OPTION] [[TEXTDOMAIN] MSGID]\nor:    %s [OPTION] -s [MSGID]...\n", program, program);
  std::fprintf(to,
               "Prints the translation of MSGID (of MSGID or MSGID-PLURAL for COUNT) from\n"
               "DOMAIN's catalog for the messages locale, as GNU gettext/ngettext do.\n\n"
               "  -d, --domain=TEXTDOMAIN   the text domain (default $TEXTDOMAIN)\n"
               "  -c, --context=CONTEXT     the message context (msgctxt)\n"
               "  -e                        expand C escapes in MSGID\n"
               "  -E                        do not (the default)\n"
               "  -n                        no trailing newline (-s)\n"
               "  -s                        behave like echo: each MSGID translated\n"
               "      --catalog=FILE.mo     look up in FILE.mo (repeatable, searched in order)\n"
               "  -h, --help                this text\n"
               "  -V, --version             the version\n\n"
               "Catalogs: $TEXTDOMAINDIR (else /usr/share/locale)/LOCALE/LC_MESSAGES/DOMAIN.mo,\n"
               "LOCALE from LANGUAGE, LC_ALL, LC_MESSAGES, LANG as gettext takes them.\n");
}

// The charset a catalog's text is converted from to the locale's, as
// libintl converts it: none (empty) where no conversion is needed.
std::string ConversionFrom(const PluralsCatalog* c) {
  PluralsCatalogInfo info;
  PluralsCatalogGetInfo(c, &info);
  if (info.charset == nullptr) return "";
  std::string from(info.charset, info.charset_length);
  const char* to = nl_langinfo(CODESET);
  if (to == nullptr || from == "CHARSET" || strcasecmp(from.c_str(), to) == 0) return "";
  return from;
}

// Converts what a catalog stores to the locale's charset, as libintl does:
// transliterated where the locale's charset lacks a character (an ASCII
// terminal is shown "Cze??", never bytes it cannot show).
class Converter {
 public:
  void Set(const PluralsCatalog* c) {
    recode_.Close();  // a catalog in the locale's charset after one that was not
    const std::string from = ConversionFrom(c);
    if (!from.empty()) recode_.Open(nl_langinfo(CODESET), from.c_str(), true);
  }
  std::string operator()(const char* s) const { return recode_(s); }

 private:
  tool::Recoder recode_;
};

// Whether libintl would serve from the catalog at all: one whose charset
// iconv cannot convert to the locale's is passed over (its msgids are not
// found there: the next catalog, or the msgid untranslated).
bool Convertible(const PluralsCatalog* c) {
  const std::string from = ConversionFrom(c);
  return from.empty() || tool::Recoder(nl_langinfo(CODESET), from.c_str(), true).Converts();
}

// Why a named catalog does not open: the system's reason for a file that
// cannot be opened or read, else where the file is at fault.
std::string OpenFailure(const PluralsCatalogStatus& st) {
  if (st.error == PLURALS_CATALOG_IO && st.system_errno != 0)
    return std::string(PluralsCatalogErrorText(st.error)) + ": " + std::strerror(st.system_errno);
  return std::string(PluralsCatalogErrorText(st.error)) + " at byte " + std::to_string(st.offset);
}

}  // namespace

int main(int argc, char** argv) {
  const char* base = std::strrchr(argv[0], '/');
  base = base ? base + 1 : argv[0];
  bool ngettext_mode = std::strcmp(base, "ngettext") == 0;
  if (ngettext_mode || std::strcmp(base, "gettext") == 0) program = base;

  // As the GNU programs: the environment's locale, so that an unknown
  // locale is C and the output charset is the locale's.
  std::setlocale(LC_ALL, "");
  const char* domain = std::getenv("TEXTDOMAIN");
  const char* dir = std::getenv("TEXTDOMAINDIR");
  const char* context = nullptr;
  bool expand = false, no_newline = false, shell = false;
  std::vector<std::string> files;

  static const option longs[] = {{"domain", required_argument, nullptr, 'd'},
                                 {"context", required_argument, nullptr, 'c'},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, 'V'},
                                 {"catalog", required_argument, nullptr, 'C'},
                                 {nullptr, 0, nullptr, 0}};
  // "+": options end at the first argument, as GNU's programs parse them.
  const char* shorts = ngettext_mode ? "+c:d:eEhV" : "+c:d:eEhnsV";
  int opt;
  while ((opt = getopt_long(argc, argv, shorts, longs, nullptr)) != -1) {
    switch (opt) {
      case 'd': domain = optarg; break;
      case 'c': context = optarg; break;
      case 'e': expand = true; break;
      case 'E': expand = false; break;
      case 'n': no_newline = true; break;
      case 's': shell = true; break;
      case 'C': files.push_back(optarg); break;
      case 'h': Usage(stdout, ngettext_mode); return 0;
      case 'V': std::printf("%s (plurals) %d.%d.%d\n", program, PLURALS_VERSION_MAJOR, PLURALS_VERSION_MINOR,
                            PLURALS_VERSION_PATCH);
        return 0;
      default:
        std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return 1;
    }
  }
  const int rest = argc - optind;
  if (!ngettext_mode && !shell && (rest == 3 || rest == 4) && program == std::string("plurals-gettext"))
    ngettext_mode = true;
  if (rest < (ngettext_mode ? 3 : shell ? 0 : 1)) {
    std::fprintf(stderr, "%s: missing arguments\n", program);
    return 1;
  }
  if (rest > (ngettext_mode ? 4 : shell ? argc : 2)) {
    std::fprintf(stderr, "%s: too many arguments\n", program);
    return 1;
  }
  if (!shell && rest == (ngettext_mode ? 4 : 2)) domain = argv[optind++];

  // The catalogs: named, or the domain's for the messages locale (C:
  // none). setlocale above has turned an unknown locale into C.
  std::vector<PluralsCatalog*> opened;
  auto keep = [&opened](PluralsCatalog* c) {
    if (Convertible(c)) opened.push_back(c);
    else PluralsCatalogClose(c);
  };
  for (const std::string& f : files) {
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus st;
    if (PluralsCatalogOpenFile(&c, f.c_str(), &st) != 0) {
      std::fprintf(stderr, "%s: %s: %s\n", program, f.c_str(), OpenFailure(st).c_str());
      for (PluralsCatalog* o : opened) PluralsCatalogClose(o);
      return 1;
    }
    keep(c);
  }
  if (files.empty() && domain != nullptr && domain[0] != '\0') {
    // Every candidate, as many as LANGUAGE names, each file once however
    // often its name is repeated; a file that does not open is passed over.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    const char* locales = PluralsMessagesLocaleOf(std::getenv("LANGUAGE"), messages ? messages : "C", nullptr, nullptr);
    const char* root = dir && dir[0] ? dir : "/usr/share/locale";
    std::set<std::string> tried;
    std::string path(256, '\0');
    for (size_t i = 0;; ++i) {
      size_t length = PluralsCatalogPath(root, locales, domain, i, &path[0], path.size());
      if (length == 0) break;
      if (length >= path.size()) {
        path.assign(length + 1, '\0');
        length = PluralsCatalogPath(root, locales, domain, i, &path[0], path.size());
      }
      if (!tried.insert(path.substr(0, length)).second) continue;
      PluralsCatalog* c = nullptr;
      if (PluralsCatalogOpenFile(&c, path.c_str(), nullptr) == 0) keep(c);
    }
  }
  const PluralsCatalog* const* list = opened.data();
  Converter convert;

  auto translate = [&](const char* msgid, const char* plural, uint64_t n) {
    // The catalog that serves it decides the conversion.
    const std::string key = context ? std::string(context) + '\4' + msgid : std::string(msgid);
    for (const PluralsCatalog* c : opened)
      if (PluralsCatalogFind(c, key.data(), key.size(), nullptr)) {
        convert.Set(c);
        break;
      }
    const char* r = plural ? (context ? PluralsCatalogsNpgettext(list, opened.size(), context, msgid, plural, n)
                                      : PluralsCatalogsNgettext(list, opened.size(), msgid, plural, n))
                           : (context ? PluralsCatalogsPgettext(list, opened.size(), context, msgid)
                                      : PluralsCatalogsGettext(list, opened.size(), msgid));
    return (r == msgid || r == plural) ? std::string(r) : convert(r);
  };

  std::string out;
  if (ngettext_mode) {
    std::string msgid = argv[optind], plural = argv[optind + 1];
    const char* count = argv[optind + 2];
    bool ignored = false;
    if (expand) {
      msgid = Expand(msgid.c_str(), true, ignored);
      plural = Expand(plural.c_str(), true, ignored);
    }
    // strtoul's reading; anything else counts as 99, as ngettext does.
    errno = 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(count, &end, 10);
    const uint64_t n = (errno == 0 && count[0] != '\0' && *end == '\0') ? v : 99;
    out = translate(msgid.c_str(), plural.c_str(), n);
  } else if (!shell) {
    std::string msgid = argv[optind];
    bool ignored = false;
    if (expand) msgid = Expand(msgid.c_str(), false, ignored);
    out = translate(msgid.c_str(), nullptr, 0);
  } else {
    for (int i = optind; i < argc; ++i) {
      std::string msgid = argv[i];
      if (expand) msgid = Expand(msgid.c_str(), false, no_newline);
      out += translate(msgid.c_str(), nullptr, 0);
      if (i + 1 < argc) out += ' ';
    }
    if (!no_newline) out += '\n';
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  for (PluralsCatalog* c : opened) PluralsCatalogClose(c);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
