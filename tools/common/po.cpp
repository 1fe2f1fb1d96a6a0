#include "po.h"

#include <cctype>
#include <map>
#include <tuple>
#include <utility>

#include "po_charset.h"
#include "text.h"

namespace po {
namespace {

enum class Kind { kEof, kComment, kDomain, kMsgctxt, kMsgid, kMsgidPlural, kMsgstr, kOpen, kClose, kNumber,
                  kString, kName, kOther, kPrevMsgctxt, kPrevMsgid, kPrevMsgidPlural, kPrevString, kError };

struct Token {
  Kind kind = Kind::kEof;
  std::size_t line = 0;
  std::size_t error_line = 0, error_column = 0;  // where a syntax error at it is reported
  bool obsolete = false;
  std::string text;  // a string's bytes, a comment's line, a number's digits
};

// Where problems go. As msgfmt, one given by line alone is left out when
// the one before it was at the same line.
struct Sink {
  std::vector<Problem>& errors;
  std::size_t last_line = 0;

  void Add(Problem p) {
    if (p.column == 0 && p.line != 0 && !p.warning) {
      if (p.line == last_line) return;
      last_line = p.note.empty() ? p.line : p.note_line;
    }
    errors.push_back(std::move(p));
  }
};

class Lexer {
 public:
  Lexer(std::string_view text, Sink& errors) : s_(text), errors_(errors) {}
  void SetCharset(Charset c) { charset_ = c; }

  Token Next() {
    if (pending_error_) {
      pending_error_ = false;
      return error_token_;
    }
    for (;;) {
      if (at_ >= s_.size()) return Make(Kind::kEof, line_);
      const char c = s_[at_];
      if (c == '\n') {
        Read();
        obsolete_ = false;
        previous_ = false;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        Read();
        continue;
      }
      if (c == '#') return Comment();
      if (c == '"') {
        Token t = String();
        if (previous_ && t.kind == Kind::kString) t.kind = Kind::kPrevString;
        return t;
      }
      const std::size_t line = line_;
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
        std::string word;
        while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '_' ||
                                   s_[at_] == '$'))
          word += s_[Read()];
        Terminator();
        Kind kind = Kind::kName;
        if (word == "domain") kind = Kind::kDomain;
        else if (word == "msgctxt") kind = Kind::kMsgctxt;
        else if (word == "msgid") kind = Kind::kMsgid;
        else if (word == "msgid_plural") kind = Kind::kMsgidPlural;
        else if (word == "msgstr") kind = Kind::kMsgstr;
        else errors_.Add({line, 0, "keyword \"" + word + "\" unknown", 0, ""});
        if (previous_ && (kind == Kind::kMsgstr || kind == Kind::kDomain)) {
          kind = Kind::kName;
          errors_.Add({line, 0, "keyword \"" + word + "\" unknown", 0, ""});
        }
        if (previous_ && kind == Kind::kMsgctxt) kind = Kind::kPrevMsgctxt;
        if (previous_ && kind == Kind::kMsgid) kind = Kind::kPrevMsgid;
        if (previous_ && kind == Kind::kMsgidPlural) kind = Kind::kPrevMsgidPlural;
        return Make(kind, line);
      }
      if (std::isdigit(static_cast<unsigned char>(c))) {
        Token t;
        std::string digits;
        while (at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) digits += s_[Read()];
        Terminator();
        t = Make(Kind::kNumber, line);
        t.text = digits;
        return t;
      }
      ReadChar();
      return Make(c == '[' ? Kind::kOpen : c == ']' ? Kind::kClose : Kind::kOther, line);
    }
  }

 private:
  // One byte consumed, counted as a character; its index.
  std::size_t Read() {
    if (s_[at_] == '\n') {
      ++line_;
      column_ = 0;
    } else if (s_[at_] == '\t') {
      column_ = (column_ / 8 + 1) * 8;
    } else {
      ++column_;
    }
    return at_++;
  }

  // One character consumed as the charset makes it, its bytes appended to
  // `out` when given; an invalid one is reported and taken as one byte.
  void ReadChar(std::string* out = nullptr) {
    const std::size_t n = CharLength();
    if (n == 0) {
      ++column_;
      if (reported_ != at_) errors_.Add({line_, column_, "invalid multibyte sequence", 0, ""});
      if (out) *out += s_[at_];
      ++at_;
      return;
    }
    if (n == 1) {
      const std::size_t i = Read();
      if (out) *out += s_[i];
      return;
    }
    if (out) out->append(s_.substr(at_, n));
    at_ += n;
    ++column_;
  }

  std::size_t CharLength() const { return po::CharLength(charset_, s_, at_); }

  // The character that ended a word was read and put back: msgfmt's column
  // goes back by its width, a tab's taken as 8 and a newline's as all of
  // it (the column is then 0).
  void Terminator() {
    if (at_ >= s_.size()) return;
    if (CharLength() == 0) {
      errors_.Add({line_, column_ + 1, "invalid multibyte sequence", 0, ""});
      reported_ = at_;
    }
    if (s_[at_] == '\n') column_ = 0;
    else if (s_[at_] == '\t') column_ = 0 + (column_ >= 8 ? column_ - 8 : 0);
  }

  Token Make(Kind kind, std::size_t line) const {
    Token t;
    t.kind = kind;
    t.line = line;
    t.error_line = line_;
    t.error_column = column_ + 1;
    t.obsolete = obsolete_;
    return t;
  }

  Token Comment() {
    const std::size_t line = line_;
    Read();
    // "#~" and "#|" (and "#~|") make the rest of the line tokens: of an
    // obsolete entry, of the previous msgid.
    if (at_ < s_.size() && s_[at_] == '~') {
      Read();
      obsolete_ = true;
      if (at_ < s_.size() && s_[at_] == '|') {
        Read();
        previous_ = true;
      }
      return Next();
    }
    if (at_ < s_.size() && s_[at_] == '|') {
      Read();
      previous_ = true;
      return Next();
    }
    Token t = Make(Kind::kComment, line);
    const std::size_t from = at_;
    while (at_ < s_.size() && s_[at_] != '\n') Read();
    t.text = std::string(s_.substr(from, at_ - from));
    if (at_ < s_.size()) Read();
    obsolete_ = false;
    t.error_line = line_;
    t.error_column = column_ + 1;
    return t;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  Token String() {
    const std::size_t line = line_;
    Read();
    std::string out;
    auto put = [&out](char c) { out += c; };
    bool invalid = false;
    for (;;) {
      if (at_ >= s_.size()) {
        errors_.Add({line_, 0, "end-of-file within string", 0, ""});
        break;
      }
      const char c = s_[at_];
      if (c == '"') {
        Read();
        break;
      }
      if (c == '\n') {
        Read();
        errors_.Add({line_, 0, "end-of-line within string", 0, ""});
        break;
      }
      if (c != '\\') {
        std::string piece;
        ReadChar(&piece);
        for (char b : piece) put(b);
        continue;
      }
      Read();
      if (at_ >= s_.size()) continue;
      const char e = s_[at_];
      const char* simple = "n\nt\tb\br\rf\fv\va\a\\\\\"\"";
      bool done = false;
      for (const char* p = simple; *p; p += 2)
        if (e == p[0]) {
          Read();
          put(p[1]);
          done = true;
          break;
        }
      if (done) continue;
      if (e >= '0' && e <= '7') {
        int value = 0;
        for (int i = 0; i < 3 && at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '7'; ++i)
          value = value * 8 + (s_[Read()] - '0');
        put(static_cast<char>(value & 0xFF));
        continue;
      }
      if (e == 'x' && at_ + 1 < s_.size() && Hex(s_[at_ + 1]) >= 0) {
        Read();
        unsigned value = 0;
        while (at_ < s_.size() && Hex(s_[at_]) >= 0) value = value * 16 + static_cast<unsigned>(Hex(s_[Read()]));
        put(static_cast<char>(value & 0xFF));
        continue;
      }
      if (e == '\n') {  // a line continued
        Read();
        continue;
      }
      ReadChar();
      errors_.Add({line_, column_, "invalid control sequence", 0, ""});
      // As msgfmt: the string ends there, and an error follows it.
      if (!invalid) put('\0');
      invalid = true;
    }
    Token t = Make(Kind::kString, line);
    t.text = std::move(out);
    if (invalid) {
      pending_error_ = true;
      error_token_ = Make(Kind::kError, line_);
    }
    return t;
  }

  std::string_view s_;
  Sink& errors_;
  std::size_t at_ = 0, line_ = 1, column_ = 0;
  bool obsolete_ = false;
  bool previous_ = false;
  bool pending_error_ = false;  // a string with a bad escape: the error token comes next
  Token error_token_;
  std::size_t reported_ = std::string_view::npos;  // an invalid character already reported
  Charset charset_ = Charset::kBytes;
};

// The grammar of msgfmt's parser, with its error recovery: after a syntax
// error the tokens that cannot start an entry are dropped, and no further
// syntax error is reported until three tokens have been taken.
class Parser {
 public:
  explicit Parser(std::string_view text) : sink_{file_.errors}, lex_(text, sink_) { Shift(); }

  File Run() {
    while (la_.kind != Kind::kEof) {
      switch (la_.kind) {
        case Kind::kComment: Comment(); break;
        case Kind::kDomain: {
          const std::size_t line = la_.line;
          Shift();
          if (la_.kind == Kind::kString) {
            file_.domains.push_back({line, la_.text});
            Shift();
          } else {
            SyntaxError();
          }
          break;
        }
        case Kind::kMsgctxt:
        case Kind::kMsgid:
        case Kind::kPrevMsgctxt:
        case Kind::kPrevMsgid: Entry(); break;
        default:
          SyntaxError();
          Drop();
      }
    }
    return std::move(file_);
  }

 private:
  // Takes the token ahead. Whether it fits the entry's #~ is asked once
  // the next one is read, as msgfmt's grammar asks it.
  void Shift() {
    if (quiet_ > 0) --quiet_;
    const bool mixed = entry_ && la_.obsolete != entry_obsolete_;
    const std::size_t line = la_.line;
    la_ = lex_.Next();
    if (mixed) Error(line, "inconsistent use of #~");
  }
  void Drop() { la_ = lex_.Next(); }

  void SyntaxError() {
    if (quiet_ == 0 && la_.kind != Kind::kError) Report({la_.error_line, la_.error_column, "syntax error", 0, "", false});
    quiet_ = 3;
    flags_.clear();
  }
  void Error(std::size_t line, const std::string& text) { Report({line, 0, text, 0, "", false}); }

  void Report(Problem p) { sink_.Add(std::move(p)); }

  // A "#," comment: its flags, split at commas and blanks. As in msgfmt,
  // the last such line of an entry holds all of its flags.
  void Comment() {
    const std::string& t = la_.text;
    if (!t.empty() && t[0] == ',') {
      flags_.clear();
      std::size_t at = 1;
      while (at < t.size()) {
        while (at < t.size() && (t[at] == ',' || t[at] == ' ' || t[at] == '\t' || t[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < t.size() && t[end] != ',' && t[end] != ' ' && t[end] != '\t' && t[end] != '\r') ++end;
        if (end > at) flags_.push_back(t.substr(at, end - at));
        at = end;
      }
    }
    Shift();
  }

  // STRING+ concatenated into `out`; false (a syntax error) when none.
  bool Strings(std::string& out, Kind kind = Kind::kString) {
    if (la_.kind != kind) {
      SyntaxError();
      return false;
    }
    const std::size_t line = la_.line;
    while (la_.kind == kind) {
      out += la_.text.substr(0, la_.text.find('\0'));  // a \0 ends its piece
      Shift();
    }
    // The byte that joins a context to its msgid has no place in a string.
    if (kind == Kind::kString && out.find('\4') != std::string::npos)
      Error(line, "context separator <EOT> within string");
    return true;
  }

  // msgstr[N] string... repeated; false after a syntax error.
  // `line`: the line of a msgstr already taken, whose "[" is next.
  bool Forms(Message& m, std::size_t line = 0) {
    while (line != 0 || la_.kind == Kind::kMsgstr) {
      if (line == 0) {
        line = la_.line;
        Shift();
      }
      if (m.msgstr_line == 0) m.msgstr_line = line;
      if (la_.kind != Kind::kOpen) return SyntaxError(), false;
      Shift();
      if (la_.kind != Kind::kNumber) return SyntaxError(), false;
      const std::string number = la_.text;
      Shift();
      if (la_.kind != Kind::kClose) return SyntaxError(), false;
      Shift();
      std::string s;
      if (!Strings(s)) return false;
      // msgfmt counts the forms from the last msgid_plural on, across
      // entries without one.
      const std::size_t digits = number.find_first_not_of('0');
      const bool matches = digits == std::string::npos
                               ? form_counter_ == 0
                               : number.size() - digits < 10 && std::stoul(number.substr(digits)) == form_counter_;
      if (!matches) Error(line, form_counter_ == 0 ? "first plural form has nonzero index" : "plural form has wrong index");
      m.msgstr.push_back(std::move(s));
      ++form_counter_;
      line = 0;
    }
    return true;
  }

  // One entry; the tokens it takes are all obsolete or none are.
  void Entry() {
    entry_ = true;
    entry_obsolete_ = la_.obsolete;
    EntryBody();
    entry_ = false;
  }

  void EntryBody() {
    Message m;
    m.obsolete = la_.obsolete;
    m.flags = std::move(flags_);
    flags_.clear();
    for (const std::string& f : m.flags)
      if (f == "fuzzy") m.fuzzy = true;
    std::string ignored;
    if (la_.kind == Kind::kPrevMsgctxt) {
      Shift();
      if (!Strings(ignored, Kind::kPrevString)) return;
      if (la_.kind != Kind::kPrevMsgid) return SyntaxError();
    }
    if (la_.kind == Kind::kPrevMsgid) {
      Shift();
      if (!Strings(ignored, Kind::kPrevString)) return;
      if (la_.kind == Kind::kPrevMsgidPlural) {
        Shift();
        if (!Strings(ignored, Kind::kPrevString)) return;
      }
      if (la_.kind != Kind::kMsgctxt && la_.kind != Kind::kMsgid) return SyntaxError();
    }
    if (la_.kind == Kind::kMsgctxt) {
      Shift();
      if (!Strings(m.msgctxt)) return;
      m.has_msgctxt = true;
      if (la_.kind != Kind::kMsgid) return SyntaxError();
    }
    m.line = la_.line;
    m.obsolete = la_.obsolete;
    Shift();
    if (!Strings(m.msgid)) return;
    if (la_.kind == Kind::kMsgstr) {
      m.msgstr_line = la_.line;
      Shift();
      if (la_.kind == Kind::kOpen) {
        const std::size_t line = m.msgstr_line;
        m.msgstr_line = 0;
        if (Forms(m, line) && la_.kind != Kind::kError) Error(m.line, "missing 'msgid_plural' section");
        return;
      }
      std::string s;
      if (!Strings(s)) return;
      m.msgstr.push_back(std::move(s));
      return Add(std::move(m));
    }
    if (la_.kind == Kind::kMsgidPlural) {
      form_counter_ = 0;
      Shift();
      if (!Strings(m.msgid_plural)) return;
      m.plural = true;
      if (la_.kind != Kind::kMsgstr) {
        if (la_.kind == Kind::kError) return SyntaxError();
        return Error(m.line, "missing 'msgstr[]' section");
      }
      if (Forms(m)) Add(std::move(m));
      return;
    }
    if (la_.kind == Kind::kError) return SyntaxError();
    Error(m.line, "missing 'msgstr' section");
  }

  void Add(Message m) {
    // Every header entry sets the charset, a duplicate one too.
    if (!m.obsolete && !m.has_msgctxt && m.msgid.empty()) {
      const bool has = m.msgstr[0].find("charset=") != std::string::npos;
      file_.charset = HeaderCharset(m.msgstr[0]);
      lex_.SetCharset(CharsetOf(file_.charset));
      if (!has)
        Report({0, 0, "warning: Charset missing in header.", 0,
                "Message conversion to user's charset will not work.", true});
      else if (!Portable(file_.charset))
        Report({0, 0, "warning: Charset \"" + file_.charset + "\" is not a portable encoding name.", 0,
                "Message conversion to user's charset might not work.", true});
    }
    auto key = std::make_tuple(m.has_msgctxt, m.msgctxt, m.msgid);
    auto found = seen_.find(key);
    if (found != seen_.end()) {
      Report({m.line, 0, "duplicate message definition...", found->second,
              "...this is the location of the first definition", false});
    } else if (!m.obsolete) {
      seen_.emplace(std::move(key), m.msgstr_line);
    }
    file_.messages.push_back(std::move(m));
  }

  File file_;
  Sink sink_;
  Lexer lex_;
  Token la_;
  int quiet_ = 0;
  std::size_t form_counter_ = 0;
  bool entry_ = false, entry_obsolete_ = false;
  std::vector<std::string> flags_;
  std::map<std::tuple<bool, std::string, std::string>, std::size_t> seen_;
};

}  // namespace

File Read(std::string_view text) { return Parser(text).Run(); }

std::string HeaderCharset(std::string_view header) {
  const std::size_t c = header.find("charset=");
  if (c == std::string_view::npos) return "";
  std::size_t to = c + 8;
  while (to < header.size() && header[to] != ' ' && header[to] != '\t' && header[to] != '\n') ++to;
  return std::string(header.substr(c + 8, to - c - 8));
}

std::size_t Fatal(const std::vector<Problem>& errors) {
  std::size_t n = 0;
  for (const Problem& p : errors) n += p.warning ? 0 : 1;
  return n;
}

bool HasFlag(const Message& m, std::string_view name) {
  for (const std::string& f : m.flags)
    if (f == name) return true;
  return false;
}

}  // namespace po
