/*
 * Compares the parts of parsed messages with each other and returns what is wrong as a list of
 * reports; printing and counting are left to the caller. CheckHeader has to run before
 * CheckFormats, because it fills the HeaderRule from which CheckFormats learns how many counts a
 * plural form serves. CheckNewlines needs no rule. The format check reduces a string to a list of
 * argument types, so that two strings can be compared position by position whatever their wording.
 */
#include "check.h"

#include <cstring>

#include <plurals/plurals_gettext.h>
#include <plurals/plurals_header.h>
#include <plurals/plurals_languages.h>

namespace msgfmt {
namespace {

// An empty string neither begins nor ends with a newline, so it disagrees with a msgid that does.
bool Begins(const std::string& s) { return !s.empty() && s.front() == '\n'; }
bool Ends(const std::string& s) { return !s.empty() && s.back() == '\n'; }

// The argument types of a c-format string, by position (1-based); false
// when it is not a valid format string (the I flag is valid in a
// translation only). '*' widths count as int.
bool Arguments(const std::string& s, std::vector<char>& types, bool translation) {
  types.clear();
  std::size_t next = 1;
  // Records one argument; `at` counts from 1. Zero marks a position not named yet, so "%2$s" alone
  // gives {0, 's'}. A position used twice must have the same type both times, else the string is
  // refused.
  auto set = [&types](std::size_t at, char type) {
    if (types.size() < at) types.resize(at, 0);
    if (types[at - 1] != 0 && types[at - 1] != type) return false;
    types[at - 1] = type;
    return true;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '%') {
      i = j;
      continue;
    }
    // Digits are an argument number only when '$' follows: "%2$s" sets position 2, while in "%10d"
    // position goes back to 0 and j stays put, so that the 10 is read again as a width.
    std::size_t k = j, position = 0;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') position = position * 10 + static_cast<std::size_t>(s[k++] - '0');
    if (k > j && k < s.size() && s[k] == '$') j = k + 1;
    else position = 0;
    while (j < s.size() && std::strchr("-+ #0'I", s[j])) {
      if (s[j] == 'I' && !translation) return false;
      ++j;
    }
    // The first pass reads the width, the second a precision if there is a '.'. A '*' takes an
    // argument of its own before the converted value: "%*.*f" gives {'i', 'i', 'f'}.
    for (int part = 0; part < 2; ++part) {
      if (part == 1) {
        if (j < s.size() && s[j] == '.') ++j;
        else break;
      }
      if (j < s.size() && s[j] == '*') {
        ++j;
        if (!set(next++, 'i')) return false;
      } else {
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
      }
    }
    std::string size;
    char type = 0;
    if (j < s.size() && s[j] == '<') {
      const std::size_t close = s.find('>', j);
      if (close == std::string::npos) return false;
      type = s[close - 1] == 'X' || s[close - 1] == 'x' || s[close - 1] == 'o' || s[close - 1] == 'u' ? 'u' : 'i';
      j = close;
    } else {
      while (j < s.size() && std::strchr("hlLqjztZ", s[j])) size += s[j++];
      if (j >= s.size()) return false;
      const char c = s[j];
      if (std::strchr("di", c)) type = 'i';
      else if (std::strchr("ouxX", c)) type = 'u';
      else if (std::strchr("eEfFgGaA", c)) type = 'f';
      else if (c == 'c' || c == 'C') type = 'c';
      else if (c == 's' || c == 'S') type = 's';
      else if (c == 'p') type = 'p';
      else if (c == 'n') type = 'n';
      else if (c == 'm') type = 0;
      else return false;
      // The number of size letters goes into the type, 32 for each, so that %d, %ld and %lld (105,
      // 105 + 32, 105 + 64) compare as different.
      if (type == 'i' || type == 'u' || type == 'f') type = static_cast<char>(type + (size.size() << 5));
    }
    i = j;
    if (type == 0) continue;
    if (!set(position ? position : next++, type)) return false;
  }
  return true;
}

}  // namespace

// The header entry, whose msgid is empty, is exempt. The other strings are measured against the
// msgid: with msgid "a\n" and msgstr "b" the begin test agrees and the end test gives one report.
// Beginnings are reported before ends, which matters to a caller that shows only the first.
std::vector<Report> CheckNewlines(const po::Message& m) {
  std::vector<Report> failed;
  if (m.msgid.empty()) return failed;
  auto against = [&m](std::size_t k) {
    return m.plural ? "'msgid' and 'msgstr[" + std::to_string(k) + "]' entries" : std::string("'msgid' and 'msgstr' entries");
  };
  for (int end = 0; end < 2; ++end) {
    auto test = end ? Ends : Begins;
    const std::string what = end ? "end" : "begin";
    const bool id = test(m.msgid);
    if (m.plural && test(m.msgid_plural) != id)
      failed.push_back({m.msgstr_line, "'msgid' and 'msgid_plural' entries do not both " + what + " with '\\n'", false});
    for (std::size_t k = 0; k < m.msgstr.size(); ++k)
      if (test(m.msgstr[k]) != id)
        failed.push_back({m.msgstr_line, against(k) + " do not both " + what + " with '\\n'", false});
  }
  return failed;
}

// Needs a header whose msgstr has at least one element, since msgstr[0] is read unchecked. Without
// a header nothing is reported and rule.read keeps its value.
std::vector<Report> CheckHeader(const po::Message* header, const std::vector<const po::Message*>& messages,
                                HeaderRule& rule) {
  std::vector<Report> out;
  if (!header) return out;
  const po::Message* first_plural = nullptr;
  for (const po::Message* m : messages)
    if (m->plural) {
      first_plural = m;
      break;
    }
  const std::size_t line = header->msgstr_line;
  const std::string& h = header->msgstr[0];
  // The rule to suggest, from the language table, for the header's
  // Language (msgfmt names the language; this tool gives its code).
  std::vector<std::string> advice;
  {
    size_t n = 0;
    const char* v = PluralsHeaderField(h.c_str(), h.size(), "Language", &n);
    const std::string language = v ? std::string(v, n) : "";
    const PluralsLanguage* known = language.empty() ? nullptr : PluralsFindAnyLanguage(language.c_str());
    if (known)
      advice = {"Try using the following, valid for " + language + ":",
                "\"Plural-Forms: nplurals=" + std::to_string(known->nplurals) + "; plural=" + known->plural + ";\\n\""};
  }
  PluralsHeader info;
  PluralsReadHeader(&rule.rule, h.c_str(), h.size(), &info);
  const bool has_plural = info.plural_at != PLURALS_HEADER_NONE;
  const bool has_nplurals = info.nplurals_at != PLURALS_HEADER_NONE;
  if (has_plural && has_nplurals) {
    if (info.status == PLURALS_HEADER_FALLBACK && info.code == PLURALS_GETTEXT_BAD_NPLURALS) {
      out.push_back({line, "invalid nplurals value", false, true, advice});
    } else if (info.status == PLURALS_HEADER_FALLBACK) {
      out.push_back({line, "invalid plural expression", false, true, advice});
    } else {
      // Later steps use rule.rule only when this is set. A rule that can divide by zero or go
      // beyond nplurals is reported yet still counts as read, and the form counts below are
      // compared with it.
      rule.read = true;
      rule.nplurals = static_cast<int>(rule.rule.nplurals);
      PluralsGettextFacts facts;
      PluralsGettextAnalyze(&rule.rule, &facts);
      if (info.status == PLURALS_HEADER_TRAPS || facts.divides_by_zero)
        out.push_back({line, "plural expression can produce division by zero", false});
      else if (facts.beyond)
        out.push_back({line, "nplurals = " + std::to_string(rule.nplurals) +
                                 " but plural expression can produce values as large as " +
                                 std::to_string(facts.largest), false});
    }
  } else if (first_plural) {
    // msgfmt names the plural messages again before each lack, unless it
    // has advice to give.
    const Report intro{first_plural->msgstr_line, "message catalog has plural form translations...", false, false};
    // The introduction is not counted, so a lack together with its introduction is one error. With
    // both attributes missing and no advice this gives four reports and two errors; with advice,
    // three reports and two errors.
    out.push_back(intro);
    if (!has_plural) out.push_back({line, "...but header entry lacks a \"plural=EXPRESSION\" attribute", false, true, advice});
    if (!has_plural && !has_nplurals && advice.empty()) out.push_back(intro);
    if (!has_nplurals) out.push_back({line, "...but header entry lacks a \"nplurals=INTEGER\" attribute", false, true, advice});
  }
  // The search stops at the first message with a wrong form count. Of its two reports only the
  // first is counted: nplurals = 3 and two forms read "nplurals = 3..." and "...but some messages
  // have only 2 plural forms".
  if (rule.read) {
    for (const po::Message* m : messages) {
      if (!m->plural || static_cast<int>(m->msgstr.size()) == rule.nplurals) continue;
      const std::string forms = std::to_string(m->msgstr.size());
      out.push_back({line, "nplurals = " + std::to_string(rule.nplurals) + "...", false});
      out.push_back({m->msgstr_line, static_cast<int>(m->msgstr.size()) < rule.nplurals
                                         ? "...but some messages have only " + forms + " plural forms"
                                         : "...but some messages have " + forms + " plural forms",
                     false, false});
      break;
    }
  }
  // Each field msgfmt asks for, with the value the template gives it.
  static const char* const kFields[][2] = {{"Project-Id-Version", "PACKAGE VERSION"},
                                           {"PO-Revision-Date", "YEAR-MO-DA HO:MI+ZONE"},
                                           {"Last-Translator", "FULL NAME <EMAIL@ADDRESS>"},
                                           {"Language-Team", "LANGUAGE <LL@li.org>"},
                                           {"MIME-Version", nullptr},
                                           {"Content-Type", "text/plain; charset=CHARSET"},
                                           {"Content-Transfer-Encoding", "ENCODING"},
                                           {"Language", ""}};
  for (const auto& field : kFields) {
    size_t n = 0;
    const char* v = PluralsHeaderField(h.c_str(), h.size(), field[0], &n);
    if (!v)
      out.push_back({line, std::string("header field '") + field[0] + "' missing in header", true});
    else if (field[1] && std::string(v, n) == field[1])
      out.push_back({line, std::string("header field '") + field[0] + "' still has the initial default value", true});
  }
  return out;
}

std::vector<Report> CheckFormats(const po::Message& m, const HeaderRule& rule) {
  std::vector<Report> out;
  if (!po::HasFlag(m, "c-format")) return out;
  std::vector<char> model, got;
  const std::string model_name = m.plural ? "msgid_plural" : "msgid";
  // Nothing can be asked of the translations when the source string itself is not a valid format
  // string.
  if (!Arguments(m.plural ? m.msgid_plural : m.msgid, model, false)) return out;
  for (std::size_t k = 0; k < m.msgstr.size(); ++k) {
    const std::string name = m.plural ? "msgstr[" + std::to_string(k) + "]" : "msgstr";
    if (!Arguments(m.msgstr[k], got, true)) {
      out.push_back({m.msgstr_line, "'" + name + "' is not a valid C format string", false});
      continue;
    }
    // A form that serves one count of 1..1000 at most (the rule's own
    // forms, as the engine computes them) may leave arguments out.
    // Without a rule that reads, every form is taken for a rare one.
    bool lenient = m.plural && !rule.read;
    if (m.plural && rule.read) {
      int counts = 0;
      // Stops at the second count found. With plural=(n != 1), form 0 serves only n = 1 and is
      // lenient; form 1 is met at n = 2 and n = 3 and may leave nothing out.
      for (std::uint64_t n = 1; n <= 1000 && counts < 2; ++n)
        counts += PluralsGettextForm(&rule.rule, n) == static_cast<int>(k) ? 1 : 0;
      lenient = counts < 2;
    }
    bool bad = false;
    for (std::size_t a = 0; a < std::max(model.size(), got.size()) && !bad; ++a) {
      const char w = a < model.size() ? model[a] : 0, g = a < got.size() ? got[a] : 0;
      // w and g are 0 where a string has no such argument. For "%d files" against "one file" w is
      // 'i' and g is 0, which a lenient form may do; an argument the source lacks is refused even
      // then.
      if (w == g || (g == 0 && lenient)) continue;
      bad = true;
      out.push_back({m.msgstr_line, w != 0 && g != 0
                                        ? "format specifications in '" + model_name + "' and '" + name +
                                              "' for argument " + std::to_string(a + 1) + " are not the same"
                                        : "number of format specifications in '" + model_name + "' and '" + name +
                                              "' does not match", false});
    }
  }
  return out;
}

}  // namespace msgfmt
