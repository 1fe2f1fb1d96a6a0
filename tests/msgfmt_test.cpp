// plurals-msgfmt against GNU msgfmt, which is the oracle: the same .mo
// bytes, exit status and messages for hand-written .po files (what
// msgunfmt never writes), for the project's own catalogs, and for the
// system's catalogs turned back into .po files (a sample; every one with
// PLURALS_MSGFMT_ALL=1); then the runtime and glibc reading the tool's
// files alike. The writer's rules that need no oracle come first.
#include <libintl.h>
#include <plurals/plurals_catalog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mo.h"
#include "po.h"

namespace {

namespace fs = std::filesystem;

const std::string kRoot = std::string(TEMP_DIR) + "/msgfmt_" + std::to_string(getpid());
const std::string kData = std::string(PLURALS_TEST_DATA) + "/msgfmt";

// The process's folder goes when the tests are done.
class RemoveRoot : public ::testing::Environment {
 public:
  void TearDown() override {
    // With an error_code, remove_all reports trouble instead of throwing, and a folder that was
    // not created counts as nothing removed. A run in which the tests were skipped therefore still
    // ends normally.
    std::error_code ec;
    fs::remove_all(kRoot, ec);
  }
};
// Registered while statics are initialized, before the tests run. GoogleTest takes ownership of
// the pointer, so it must not be deleted here.
const auto* const kRemoveRoot = ::testing::AddGlobalTestEnvironment(new RemoveRoot);

// Binary mode keeps the bytes as they are. A file that is missing or empty gives "" either way, so
// a test comparing two results has to check separately that there was something to compare.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Makes one shell word. Inside single quotes the shell expands nothing, so newlines, backslashes
// and dollar signs in a msgid arrive unchanged. A single quote has to leave the quotes and reopen
// them: it's becomes 'it'\''s'.
std::string Quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads a little-endian word from its highest byte down: de 12 04 95 gives 0x950412de. The cast to
// unsigned char stops bytes from 0x80 up from being sign-extended into the result. The index is
// unchecked, so at + 4 must not exceed the size.
std::uint32_t Word(const std::string& mo, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(mo[at + static_cast<std::size_t>(i)]);
  return v;
}

// ---- The writer's rules, measured on msgfmt 0.21 once and held here.

TEST(MoWriter, HashSizeIsMsgfmts) {
  // The next odd prime at or above 4n/3, with 3 taken for a composite.
  const struct {
    // For n=100, 400/3 is 133 = 7 * 19, then 135 is divisible by 5, so 137 is the size. For n=2,
    // 8/3 is 2 and the search passes over 3 to reach 5, while n=1 does get 3.
    std::uint32_t n, size;
  } rows[] = {{1, 3}, {2, 5}, {3, 5}, {4, 5}, {5, 7}, {6, 11}, {7, 11}, {9, 13}, {12, 17}, {100, 137}, {1000, 1361}};
  for (const auto& row : rows) EXPECT_EQ(msgfmt::HashSize(row.n), row.size) << "n=" << row.n;
}

TEST(MoWriter, HashIsPjw) {
  EXPECT_EQ(msgfmt::HashString(""), 0u);
  EXPECT_EQ(msgfmt::HashString("a"), 97u);
  EXPECT_EQ(msgfmt::HashString("ab"), 97u * 16 + 98);
  // The top nibble folds back: 8 characters fill 32 bits.
  EXPECT_LT(msgfmt::HashString("abcdefghijklmnop"), 1u << 28);
  // The hash stops at the first NUL, so in a plural entry the msgid_plural behind it does not
  // count. A context and its \4 do count, being part of what comes before the NUL.
  EXPECT_EQ(msgfmt::HashString(std::string("ctx\4id")), msgfmt::HashString(std::string("ctx\4id\0x", 8)));
}

// Builds a message with one form, without context or plural. c_format matters to the writer: a
// <PRI...> directive is treated as system-dependent when the flag is set and as plain text
// otherwise.
msgfmt::MoMessage Message(const std::string& id, const std::string& str, bool c_format = false) {
  msgfmt::MoMessage m;
  m.msgid = id;
  m.msgstr = {str};
  m.c_format = c_format;
  return m;
}

TEST(MoWriter, LayoutWithAndWithoutHash) {
  // Given out of order on purpose, so that the offsets checked below also show that the writer
  // sorts by msgid.
  const std::vector<msgfmt::MoMessage> messages = {Message("b", "B"), Message("a", "A"), Message("", "h\n")};
  const std::string mo = msgfmt::WriteMo(messages, {});
  // An assertion that ends the test, because Word() would otherwise index past the end of a short
  // result.
  ASSERT_GE(mo.size(), 28u);
  EXPECT_EQ(Word(mo, 0), 0x950412deu);
  EXPECT_EQ(Word(mo, 4), 0u);
  EXPECT_EQ(Word(mo, 8), 3u);
  EXPECT_EQ(Word(mo, 12), 28u);
  // The seven header words take 28 bytes and a table of three length and offset pairs takes 24.
  // The originals' table is thus at 28, the translations' at 52, the hash table at 76 and the
  // strings at 96.
  EXPECT_EQ(Word(mo, 16), 28u + 24);
  EXPECT_EQ(Word(mo, 20), 5u);
  // Sorted: "", "a", "b"; strings packed right after the hash table.
  const std::uint32_t strings = 28 + 48 + 5 * 4;
  // A table entry is a length followed by an offset, so byte 32 holds the offset of "" and byte 40
  // that of "a". They differ by one because the empty string still takes its closing NUL.
  EXPECT_EQ(Word(mo, 28 + 4), strings);
  EXPECT_EQ(Word(mo, 28 + 12), strings + 1);
  EXPECT_EQ(mo.substr(strings, 5), std::string("\0a\0b\0", 5));

  msgfmt::MoOptions no_hash;
  no_hash.hash = false;
  const std::string bare = msgfmt::WriteMo(messages, no_hash);
  EXPECT_EQ(Word(bare, 20), 0u);
  EXPECT_EQ(Word(bare, 24), 28u + 48);  // the offset is set all the same
  // The difference is the hash table alone: 5 slots of 4 bytes.
  EXPECT_EQ(bare.size(), mo.size() - 20);

  msgfmt::MoOptions big;
  big.big_endian = true;
  const std::string be = msgfmt::WriteMo(messages, big);
  // The same magic number with its high byte first. Word() reads little-endian and so does not fit
  // this file's fields.
  EXPECT_EQ(be.substr(0, 4), "\x95\x04\x12\xde");
  EXPECT_EQ(be.size(), mo.size());
}

TEST(MoWriter, SystemDependentStrings) {
  std::vector<msgfmt::MoMessage> messages = {Message("", "h\n"), Message("n %<PRIuMAX>", "N %<PRIuMAX>", true),
                                             Message("s", "S")};
  msgfmt::MoOptions no_hash;
  no_hash.hash = false;
  const std::string mo = msgfmt::WriteMo(messages, no_hash);
  EXPECT_EQ(Word(mo, 4), 1u);    // revision 1
  EXPECT_EQ(Word(mo, 8), 2u);    // the static strings only
  EXPECT_EQ(Word(mo, 20), 5u);   // --no-hash does not hold; the table counts all three
  // From byte 28 on, revision 1 has further header words, where a revision 0 file as laid out
  // above already has its first string table.
  EXPECT_EQ(Word(mo, 28), 1u);   // one segment name
  EXPECT_EQ(Word(mo, 36), 1u);   // one system-dependent message
  EXPECT_NE(mo.find(std::string("PRIuMAX\0", 8)), std::string::npos);
  EXPECT_NE(mo.find(std::string("n %\0N %\0", 0)), std::string::npos);

  // Not c-format: stored as written.
  messages[1].c_format = false;
  // The flag decides, not the text: the same <PRIuMAX> string without c-format brings the file
  // back to revision 0.
  EXPECT_EQ(Word(msgfmt::WriteMo(messages, {}), 4), 0u);
  // %I in a translation: revision 0x10001.
  messages[1] = Message("%d", "%Id", true);
  EXPECT_EQ(Word(msgfmt::WriteMo(messages, {}), 4), 0x10001u);
}

// ---- The reader on its own.

TEST(PoReader, EntriesLinesAndFlags) {
  const po::File f = po::Read(
      "# c\nmsgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "#, fuzzy, c-format\nmsgctxt \"k\"\nmsgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n\n"
      "#~ msgid \"old\"\n#~ msgstr \"alt\"\n");
  ASSERT_TRUE(f.errors.empty());
  ASSERT_EQ(f.messages.size(), 3u);
  EXPECT_EQ(f.charset, "UTF-8");
  const po::Message& m = f.messages[1];
  EXPECT_TRUE(m.fuzzy && m.plural && m.has_msgctxt);
  EXPECT_TRUE(po::HasFlag(m, "c-format"));
  EXPECT_EQ(m.line, 7u);
  EXPECT_EQ(m.msgstr_line, 9u);
  EXPECT_EQ(m.msgstr, (std::vector<std::string>{"x", "y"}));
  // Obsolete entries stay in the list and are merely marked, which is why three messages are
  // counted above. Code that walks the messages has to look at the mark.
  EXPECT_TRUE(f.messages[2].obsolete);
}

TEST(PoReader, ErrorsAsMsgfmtGivesThem) {
  const struct {
    const char* text;
    const char* first;  // "LINE:COL: text" or "LINE: text"
  } rows[] = {
      {"\xef\xbb\xbfmsgid \"a\"\nmsgstr \"b\"\n", "1:2: syntax error"},
      {"msgid \"a\"\nmsgstr \"b\" ]\n", "2:13: syntax error"},
      {"msgid \"a\" x\nmsgstr \"b\"\n", "1: keyword \"x\" unknown"},
      {"msgid \"a\\q\"\nmsgstr \"b\"\n", "1:10: invalid control sequence"},
      {"msgid \"a\nmsgstr \"b\"\n", "2: end-of-line within string"},
      {"msgid \"a\"\n", "1: missing 'msgstr' section"},
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", "1: missing 'msgid_plural' section"},
      {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[1] \"c\"\n", "3: first plural form has nonzero index"},
      {"msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[2] \"d\"\n", "4: plural form has wrong index"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "3: duplicate message definition..."},
      {"#~ msgid \"a\"\nmsgstr \"b\"\n", "2: inconsistent use of #~"},
      {"msgid \"a\\004b\"\nmsgstr \"c\"\n", "1: context separator <EOT> within string"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\nmsgid \"a\"\nmsgstr \"\x83\"\n",
       "5:9: invalid multibyte sequence"},
  };
  for (const auto& row : rows) {
    const po::File f = po::Read(row.text);
    ASSERT_FALSE(f.errors.empty()) << row.text;
    const po::Problem& p = f.errors.front();
    // Column 0 stands for a problem without a column and leaves that part out, giving "1: ..."
    // instead of "1:10: ...".
    const std::string got =
        std::to_string(p.line) + (p.column ? ":" + std::to_string(p.column) : std::string()) + ": " + p.text;
    EXPECT_EQ(got, row.first) << row.text;
  }
}

TEST(PoReader, TheLastFlagsLineHoldsTheFlags) {
  const po::File f = po::Read("#, fuzzy\n#: ref\n#, c-format\nmsgid \"a\"\nmsgstr \"b\"\n");
  ASSERT_EQ(f.messages.size(), 1u);
  // A later flags line replaces the earlier one instead of adding to it, even with a reference
  // line between them, so fuzzy from the first line is lost.
  EXPECT_FALSE(f.messages[0].fuzzy);
  EXPECT_EQ(f.messages[0].flags, std::vector<std::string>{"c-format"});
}

TEST(PoReader, DoubleByteCharsetsKeepTheirBackslash) {
  // 0x955C is one Shift_JIS character whose second byte is '\'.
  const po::File f = po::Read(
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\nmsgid \"t\"\nmsgstr \"\x95\\\"\n");
  ASSERT_TRUE(f.errors.empty());
  ASSERT_EQ(f.messages.size(), 2u);
  // A reader going byte by byte would take the 0x5C and the quote after it for an escaped quote
  // and run on to the end of the line. Read as one character, the quote closes the string and both
  // bytes are kept.
  EXPECT_EQ(f.messages[1].msgstr[0], "\x95\\");
}

// ---- Against msgfmt (label system).

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The static runs the three programs once per process and keeps the answer for later tests.
bool HaveMsgfmt() {
  static const bool have = Shell("msgfmt --version") && Shell("msgunfmt --version") && Shell("msgconv --version");
  return have;
}

// A macro because FAIL and GTEST_SKIP return from the function they stand in, which has to be the
// test body itself; from a helper the test would carry on. Where CI is set in the environment,
// missing programs fail the test, so the comparison cannot silently drop out there.
#define NEED_MSGFMT()                                                     \
  do {                                                                    \
    if (!HaveMsgfmt()) {                                                  \
      if (std::getenv("CI")) FAIL() << "CI has GNU gettext's programs";   \
      GTEST_SKIP() << "msgfmt, msgunfmt or msgconv is missing";           \
    }                                                                     \
  } while (0)

// What one run left behind: status is -1 when the program did not exit by itself, mo is empty when
// no file was written, and err has been through Normalized().
struct Result {
  int status;
  bool written;
  std::string mo, err;
};

// The program's messages with its name and runs of blanks made alike, and
// without msgfmt's advice for a language's rule, which this tool does not
// give.
std::string Normalized(const std::string& err) {
  std::istringstream in(err);
  std::string out, line;
  bool skip_next = false;
  while (std::getline(in, line)) {
    if (skip_next) {
      skip_next = false;
      continue;
    }
    if (line.find("Try using the following, valid for") != std::string::npos) {
      // The advice takes two lines, this one and the rule after it, so the next round of the loop
      // drops its line as well.
      skip_next = true;
      continue;
    }
    // The name is replaced at the start of a line and nowhere else: "msgfmt: x" and
    // "plurals-msgfmt: x" both become "PROGRAM: x". The shorter name inside the longer one does no
    // harm, as the comparison is tied to position 0.
    for (const char* name : {"plurals-msgfmt: ", "msgfmt: "})
      if (line.compare(0, std::strlen(name), name) == 0) line = "PROGRAM: " + line.substr(std::strlen(name));
    std::string squeezed;
    // A run of blanks shrinks to one, also at the start of a line, so lines indented to different
    // widths compare equal.
    for (char c : line)
      if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    out += squeezed + "\n";
  }
  return out;
}

Result Compile(const std::string& program, const std::string& options, const std::string& inputs,
               const std::string& out) {
  // The output of an earlier run has to go first, or `written` would report that file when the
  // program refuses its input and writes nothing.
  fs::remove(out);
  const std::string err = out + ".err";
  // The options go in unquoted so that the shell splits a set such as "--no-hash --endianness=big"
  // into separate arguments. For the same reason the inputs must come already quoted, as there may
  // be several.
  const int status = std::system((program + " " + options + " -o " + Quoted(out) + " " + inputs + " 2>" +
                                  Quoted(err)).c_str());
  Result r;
  // std::system gives a wait status, not an exit code, so it has to be unpacked before two
  // programs can be compared.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.written = fs::exists(out);
  r.mo = r.written ? Slurp(out) : "";
  r.err = Normalized(Slurp(err));
  return r;
}

// Both programs on `inputs` (quoted paths) with `options`; true when they agree.
bool Agree(const std::string& options, const std::string& inputs, const std::string& what, bool messages = true) {
  fs::create_directories(kRoot);
  // Both programs get the same input paths, so messages that quote a path can match. The output
  // names are fixed and are reused by the next call.
  const Result gnu = Compile("msgfmt", options, inputs, kRoot + "/gnu.mo");
  const Result ours = Compile(PLURALS_MSGFMT, options, inputs, kRoot + "/ours.mo");
  // Expectations rather than assertions, so one call reports each way in which the programs differ
  // and still returns a value the caller can count.
  EXPECT_EQ(gnu.status, ours.status) << what << " [" << options << "]\n" << gnu.err << "--\n" << ours.err;
  EXPECT_EQ(gnu.written, ours.written) << what << " [" << options << "]";
  // Compared inside EXPECT_TRUE so that a failure does not print two binary files. When neither
  // program writes a file both sides are empty and equal, and the status and messages carry the
  // comparison.
  EXPECT_TRUE(gnu.mo == ours.mo) << what << " [" << options << "]: the .mo files differ";
  if (messages) {
    EXPECT_EQ(gnu.err, ours.err) << what << " [" << options << "]";
  }
  return gnu.status == ours.status && gnu.written == ours.written && gnu.mo == ours.mo &&
         (!messages || gnu.err == ours.err);
}

// Each string is a whole set of options for one run, pasted into the command as it stands; the
// empty one is the default behaviour.
const char* const kOptionSets[] = {"", "-c", "--use-fuzzy", "--no-hash", "--endianness=big",
                                   "--no-hash --endianness=big -f"};

TEST(AgainstMsgfmt, HandWrittenTable) {
  NEED_MSGFMT();
  int files = 0;
  std::vector<fs::path> fixtures;
  for (const auto& e : fs::directory_iterator(kData))
    if (e.path().extension() == ".po") fixtures.push_back(e.path());
  // A directory is listed in no particular order; sorting makes failures appear in the same order
  // from run to run.
  std::sort(fixtures.begin(), fixtures.end());
  for (const fs::path& p : fixtures) {
    ++files;
    for (const char* options : kOptionSets) Agree(options, Quoted(p.string()), p.filename().string());
  }
  // A floor, so that a folder that has lost its fixtures fails instead of passing with nothing
  // compared.
  EXPECT_GE(files, 40);
  // Several inputs, merged in order; a message defined twice across them.
  const std::string a = Quoted(kData + "/merge-a.po"), b = Quoted(kData + "/merge-b.po"),
                    dup = Quoted(kData + "/merge-dup.po");
  // Both orders of a and b are tried because the order of inputs can decide what the merged result
  // and the messages look like. Four input lists with six option sets make 24 comparisons.
  for (const std::string& inputs : {a + " " + b, b + " " + a, a + " " + dup, a + " " + b + " " + dup})
    for (const char* options : kOptionSets) Agree(options, inputs, inputs);
}

TEST(AgainstMsgfmt, StandardOutputAndInput) {
  NEED_MSGFMT();
  fs::create_directories(kRoot);
  const std::string in = Quoted(kData + "/sysdep.po");
  ASSERT_EQ(std::system(("msgfmt -o - " + in + " > " + Quoted(kRoot + "/gnu.out")).c_str()), 0);
  // The first "-" sends the catalog to standard output, the second reads the source from standard
  // input, while msgfmt above reads the same source by its path.
  ASSERT_EQ(std::system((std::string(PLURALS_MSGFMT) + " -o - - < " + in + " > " + Quoted(kRoot + "/ours.out")).c_str()), 0);
  EXPECT_EQ(Slurp(kRoot + "/gnu.out"), Slurp(kRoot + "/ours.out"));
  // Two empty outputs would also be equal, so the comparison above needs this to mean something.
  EXPECT_FALSE(Slurp(kRoot + "/ours.out").empty());
}

TEST(AgainstMsgfmt, NothingWrittenOnErrors) {
  NEED_MSGFMT();
  fs::create_directories(kRoot);
  const std::string out = kRoot + "/kept.mo";
  // The temporary stream is closed at the end of this statement, so "old" is on disk before the
  // tool starts.
  std::ofstream(out) << "old";
  EXPECT_NE(std::system((std::string(PLURALS_MSGFMT) + " -o " + Quoted(out) + " " + Quoted(kData + "/syntax.po") +
                         " 2>/dev/null").c_str()),
            0);
  EXPECT_EQ(Slurp(out), "old");  // the old file stands; no temporary file is left
  int left = 0;
  // rfind with position 0 tests for a prefix, and the sum counts the matches. kept.mo itself lacks
  // the final dot and is not counted.
  for (const auto& e : fs::directory_iterator(kRoot)) left += e.path().filename().string().rfind("kept.mo.", 0) == 0;
  EXPECT_EQ(left, 0);
}

// An output that is a symbolic link is written through, and a pipe (as
// /dev/null would be) in place: neither is replaced by a file.
TEST(Output, LinksAndPipesStayWhatTheyAre) {
  const std::string dir = kRoot + "/output";
  fs::create_directories(dir);
  const std::string in = Quoted(kData + "/sysdep.po"), tool = PLURALS_MSGFMT;
  // The tool's own standard output serves as the expected bytes, so this test needs no GNU
  // programs.
  ASSERT_EQ(std::system((tool + " -o - " + in + " > " + Quoted(dir + "/want.mo")).c_str()), 0);
  const std::string want = Slurp(dir + "/want.mo");
  ASSERT_FALSE(want.empty());

  std::ofstream(dir + "/target.mo") << "old";
  // The target is relative and is resolved from the link's own folder, so the link leads to
  // target.mo beside it.
  fs::create_symlink("target.mo", dir + "/link.mo");
  ASSERT_EQ(std::system((tool + " -o " + Quoted(dir + "/link.mo") + " " + in).c_str()), 0);
  EXPECT_TRUE(fs::is_symlink(dir + "/link.mo"));
  EXPECT_EQ(Slurp(dir + "/target.mo"), want);

  // Opening a pipe for writing waits until someone opens it for reading, so cat has to be in the
  // background before the tool starts. Nothing waits for cat to end; the short sleep gives it time
  // to finish got.mo before the file is read below.
  const std::string fifo = dir + "/pipe";
  ASSERT_EQ(std::system(("mkfifo " + Quoted(fifo)).c_str()), 0);
  // A reader on the other end, then the tool writing into the pipe.
  ASSERT_EQ(std::system(("(cat " + Quoted(fifo) + " > " + Quoted(dir + "/got.mo") + " &) ; " + tool + " -o " +
                         Quoted(fifo) + " " + in + " && sleep 0.2").c_str()),
            0);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(Slurp(dir + "/got.mo"), want);
}

// The project's own catalogs: the tests' and the examples'.
TEST(AgainstMsgfmt, ProjectCatalogs) {
  NEED_MSGFMT();
  int files = 0;
  for (const std::string& root : {std::string(PLURALS_TEST_DATA), std::string(PLURALS_SOURCE_DIR) + "/examples"})
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      // Files directly in the msgfmt folder are left to HandWrittenTable. The paths compare equal
      // because kData begins with the same PLURALS_TEST_DATA text as the root being walked.
      if (e.path().extension() != ".po" || e.path().parent_path() == fs::path(kData)) continue;
      ++files;
      for (const char* options : {"", "-c", "--no-hash --endianness=big"})
        Agree(options, Quoted(e.path().string()), e.path().string());
    }
  EXPECT_GT(files, 10);
}

std::vector<std::string> SystemCatalogs() {
  std::vector<std::string> out;
  // With the error_code a missing folder gives the end iterator and thus an empty list, on which
  // the caller skips its test. An error during the walk ends it with what was found so far.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share/locale", ec); it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().extension() == ".mo") out.push_back(it->path().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string CharsetOf(const std::string& po_path) { return po::Read(Slurp(po_path)).charset; }

// Every system catalog with PLURALS_MSGFMT_ALL=1; else the 10 largest,
// every non-UTF-8 one and an even spread, 40 in all.
std::vector<std::string> Sample(const std::vector<std::string>& all) {
  // Unset, empty and "0" all mean the sample; another value selects the full list.
  if (const char* e = std::getenv("PLURALS_MSGFMT_ALL"); e && *e && std::string(e) != "0") return all;
  std::vector<std::string> by_size = all;
  // Largest first, with the path deciding between equal sizes, so the same system yields the same
  // sample.
  std::sort(by_size.begin(), by_size.end(), [](const std::string& a, const std::string& b) {
    const auto sa = fs::file_size(a), sb = fs::file_size(b);
    return sa != sb ? sa > sb : a < b;
  });
  std::vector<std::string> pick(by_size.begin(), by_size.begin() + std::min<std::size_t>(10, by_size.size()));
  for (const char* name : {"/de/LC_MESSAGES/libc.mo", "/pl/LC_MESSAGES/coreutils.mo", "/ar/LC_MESSAGES/gtk20.mo"})
    if (std::find(all.begin(), all.end(), "/usr/share/locale" + std::string(name)) != all.end())
      pick.push_back("/usr/share/locale" + std::string(name));
  // A catalog of each charset that is not UTF-8 (as the runtime reads it).
  std::vector<std::string> charsets = {"UTF-8", "utf-8"};
  // Takes the first catalog, in sorted order, for each charset name not met before. Names are
  // compared as written, which is why UTF-8 is listed in two spellings. Files the runtime cannot
  // open are passed over.
  for (const std::string& mo : all) {
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus st{};
    if (PluralsCatalogOpenFile(&c, mo.c_str(), &st) != 0) continue;
    PluralsCatalogInfo info;
    PluralsCatalogGetInfo(c, &info);
    // Copied into a string of its own, by pointer and length, before the catalog is closed.
    const std::string charset = info.charset ? std::string(info.charset, info.charset_length) : "";
    PluralsCatalogClose(c);
    if (charset.empty() || std::find(charsets.begin(), charsets.end(), charset) != charsets.end()) continue;
    charsets.push_back(charset);
    pick.push_back(mo);
  }
  // Fills up in even steps: with 1000 catalogs the step is 1000 / 24 + 1 = 42, giving indexes 0,
  // 42, 84 and so on. The + 1 keeps the step from being 0 with fewer than 24. Repeats count toward
  // the 40 here and are removed below, so the result can be shorter.
  for (std::size_t i = 0; pick.size() < 40 && i < all.size(); i += all.size() / 24 + 1) pick.push_back(all[i]);
  // std::unique removes neighbours only, so equal paths have to be brought together first.
  std::sort(pick.begin(), pick.end());
  pick.erase(std::unique(pick.begin(), pick.end()), pick.end());
  return pick;
}

TEST(AgainstMsgfmt, SystemCatalogsByteForByte) {
  NEED_MSGFMT();
  const std::vector<std::string> all = SystemCatalogs();
  if (all.empty()) GTEST_SKIP() << "no catalogs in /usr/share/locale";
  fs::create_directories(kRoot);
  const std::string po = kRoot + "/system.po", utf8 = kRoot + "/system-utf8.po";
  int catalogs = 0, converted = 0, compared = 0, failed = 0;
  for (const std::string& mo : Sample(all)) {
    // A catalog msgunfmt cannot turn back offers no source to compile, so it is left out of the
    // counts.
    if (!Shell("msgunfmt " + Quoted(mo) + " -o " + Quoted(po))) continue;
    ++catalogs;
    std::vector<std::string> inputs = {po};
    const std::string charset = CharsetOf(po);
    // The same messages are compiled twice when the charset is not UTF-8, once in their own
    // encoding and once converted.
    if (!charset.empty() && charset != "UTF-8" && charset != "utf-8" &&
        Shell("msgconv -t UTF-8 " + Quoted(po) + " -o " + Quoted(utf8))) {
      inputs.push_back(utf8);
      ++converted;
    }
    for (const std::string& input : inputs)
      for (const char* options : {"", "--no-hash", "--endianness=big", "--no-hash --endianness=big"}) {
        ++compared;
        // The catalog's path is passed as the description, since the input itself is a temporary
        // name used again for the next one. Messages are not compared here, only status and files.
        if (!Agree(options, Quoted(input), mo, false)) ++failed;
        // FAIL leaves the test at the eleventh difference, which keeps a general breakage from
        // filling the log.
        if (failed > 10) FAIL() << "more than 10 catalogs differ";
      }
  }
  std::printf("%d catalogs (%d of them also converted to UTF-8), %d compilations compared, %d differ\n", catalogs,
              converted, compared, failed);
  // Catalogs and conversions that fail are skipped quietly above; these floors notice when too
  // little was left.
  EXPECT_GT(catalogs, 20);
  EXPECT_GT(converted, 0);
}

// The tool's files read alike by the runtime and by glibc.
TEST(AgainstMsgfmt, RuntimeAndGlibcReadTheToolsFiles) {
  NEED_MSGFMT();
  // glibc ignores LANGUAGE in the plain C locale, so a locale with another name is needed for the
  // made-up language "xx" to be looked up.
  if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "the C.UTF-8 locale is missing";
  setenv("LANGUAGE", "xx", 1);
  const std::string dir = kRoot + "/locale/xx/LC_MESSAGES";
  fs::create_directories(dir);
  std::vector<std::string> sources = {kData + "/sysdep.po", kData + "/escapes.po", kData + "/comments.po"};
  for (const char* name : {"/pl/LC_MESSAGES/coreutils.mo", "/ru/LC_MESSAGES/glib20.mo"}) {
    const std::string mo = "/usr/share/locale" + std::string(name);
    // The list's size makes the file name distinct: from3.po for the first catalog added and
    // from4.po for the second.
    const std::string po = kRoot + "/from" + std::to_string(sources.size()) + ".po";
    if (fs::exists(mo) && Shell("msgunfmt " + Quoted(mo) + " -o " + Quoted(po))) sources.push_back(po);
  }
  int lookups = 0, domain = 0;
  for (const std::string& source : sources) {
    // A domain of its own for each source, because glibc keeps a loaded catalog for the life of
    // the process and would go on answering from the first file.
    const std::string name = "msgfmt_test" + std::to_string(domain++);
    const std::string mo = dir + "/" + name + ".mo";
    ASSERT_TRUE(Shell(std::string(PLURALS_MSGFMT) + " -o " + Quoted(mo) + " " + Quoted(source))) << source;
    bindtextdomain(name.c_str(), (kRoot + "/locale").c_str());
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus st{};
    ASSERT_EQ(PluralsCatalogOpenFile(&c, mo.c_str(), &st), 0) << source;
    PluralsCatalogMessage m;
    for (std::size_t i = 0; PluralsCatalogEntry(c, i, &m); ++i) {
      const std::string original(m.original, m.original_length);
      // Without a NUL, find gives npos and substr takes the whole string. A context stays in the
      // key with its \4, the form in which both lookups expect it.
      const std::string key = original.substr(0, original.find('\0'));
      // The empty msgid is the catalog's header, not a message to translate.
      if (key.empty()) continue;
      const std::size_t nul = original.find('\0');
      if (nul == std::string::npos) {
        EXPECT_STREQ(dcgettext(name.c_str(), key.c_str(), LC_MESSAGES), PluralsCatalogGettext(c, key.c_str()))
            << source << ": " << key;
        ++lookups;
        continue;
      }
      const std::string plural = original.substr(nul + 1);
      // The counts separate plural rules. Under the usual Polish rule 1 has a form to itself, 2
      // and 22 share the second and 5, 11 and 101 the third, whereas Russian puts 101 with 1.
      for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 11ul, 22ul, 101ul, 1000000ul}) {
        EXPECT_STREQ(dcngettext(name.c_str(), key.c_str(), plural.c_str(), n, LC_MESSAGES),
                     PluralsCatalogNgettext(c, key.c_str(), plural.c_str(), n))
            << source << ": " << key << " n=" << n;
        ++lookups;
      }
    }
    PluralsCatalogClose(c);
  }
  EXPECT_GT(lookups, 1000);
}

#ifdef PLURALS_INTL_CLIENT_GLIBC
// The same lookups on the tool's files through glibc and through the
// project's libintl: one client program, linked with each.
TEST(AgainstMsgfmt, LibintlReadsTheToolsFilesAsGlibc) {
  NEED_MSGFMT();
  const std::string dir = kRoot + "/intl";
  fs::create_directories(dir + "/xx/LC_MESSAGES");
  std::vector<std::string> sources = {kData + "/sysdep.po", kData + "/escapes.po"};
  const std::string pl = "/usr/share/locale/pl/LC_MESSAGES/coreutils.mo";
  if (fs::exists(pl) && Shell("msgunfmt " + Quoted(pl) + " -o " + Quoted(kRoot + "/intl-pl.po")))
    sources.push_back(kRoot + "/intl-pl.po");
  int compared = 0;
  for (const std::string& source : sources) {
    // One path can serve each source in turn here, because the lookups happen in a fresh client
    // process.
    const std::string mo = dir + "/xx/LC_MESSAGES/demo.mo";
    ASSERT_TRUE(Shell(std::string(PLURALS_MSGFMT) + " -o " + Quoted(mo) + " " + Quoted(source))) << source;
    PluralsCatalog* c = nullptr;
    PluralsCatalogStatus st{};
    ASSERT_EQ(PluralsCatalogOpenFile(&c, mo.c_str(), &st), 0) << source;
    // The arguments form a list of commands for the client, carried out in order: locale, domain
    // and folder have to be set before the lookups appended below.
    std::string args = "setlocale LC_ALL '' textdomain demo bind demo " + Quoted(dir);
    PluralsCatalogMessage m;
    // The limit of 300 entries bounds the length of the command line, which holds the full text of
    // each message.
    for (std::size_t i = 0; i < 300 && PluralsCatalogEntry(c, i, &m); ++i) {
      const std::string original(m.original, m.original_length);
      const std::size_t nul = original.find('\0');
      const std::string key = original.substr(0, nul);
      if (key.empty()) continue;
      if (nul == std::string::npos) {
        args += " gettext " + Quoted(key);
      } else {
        for (const char* n : {"1", "2", "5", "22"})
          args += " ngettext " + Quoted(key) + " " + Quoted(original.substr(nul + 1)) + " " + n;
      }
      ++compared;
    }
    PluralsCatalogClose(c);
    const std::string env = "env LC_ALL=C.UTF-8 LANGUAGE=xx ";
    const std::string glibc = kRoot + "/intl-glibc.out", ours = kRoot + "/intl-ours.out";
    ASSERT_EQ(std::system((env + PLURALS_INTL_CLIENT_GLIBC + " " + args + " > " + Quoted(glibc)).c_str()), 0);
    ASSERT_EQ(std::system((env + PLURALS_INTL_CLIENT_LINKED + " " + args + " > " + Quoted(ours)).c_str()), 0);
    EXPECT_EQ(Slurp(glibc), Slurp(ours)) << source;
    // Two clients that print no results would agree as well, so the output must hold at least one
    // " = ".
    EXPECT_NE(Slurp(glibc).find(" = "), std::string::npos) << source;
  }
  EXPECT_GT(compared, 100);
}
#endif

}  // namespace
