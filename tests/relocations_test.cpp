// The shared libraries' tables hold offsets into text pools, not pointers:
// each pointer in a library's data is a relocation the loader applies to
// every process at start (about 2,700 of them, 65 KB, when the language
// and CLDR tables held pointers). Here every relative relocation of each
// library must land in a place named below, with the reason it stays.
// Built only for shared libraries on ELF systems.
#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Places a relative relocation may land in: a section, or a symbol.
struct Allowed {
  const char* place;
  const char* why;
};

const Allowed kAllowed[] = {
    {".init_array", "the toolchain's start-up code (frame_dummy)"},
    {".fini_array", "the toolchain's exit code (__do_global_dtors_aux)"},
    {"__dso_handle", "the C++ runtime's handle of the library"},
};

struct Library {
  const char* name;
  const char* path;
};

const Library kLibraries[] = {
    {"libplurals", PLURALS_LIBRARY},
    {"libplurals_catalog", PLURALS_CATALOG_LIBRARY},
};

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

template <typename T>
bool Read(const std::string& file, uint64_t at, T& out) {
  if (at > file.size() || file.size() - at < sizeof out) return false;
  std::memcpy(&out, file.data() + at, sizeof out);
  return true;
}

// Where each relative relocation lands (a symbol's name, else a section's
// name, else "?"), and how many land there; `error` says why it could not
// be read.
std::map<std::string, int> RelativeRelocations(const std::string& file, std::string& error) {
  std::map<std::string, int> places;
  Elf64_Ehdr eh;
  if (!Read(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) {
    error = "not a 64-bit ELF file";
    return places;
  }
  uint32_t relative = 0;
  if (eh.e_machine == EM_X86_64) relative = R_X86_64_RELATIVE;
  else if (eh.e_machine == EM_AARCH64) relative = R_AARCH64_RELATIVE;
  else {
    error = "a machine this test does not know";
    return places;
  }
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (!Read(file, eh.e_shoff + i * sizeof(Elf64_Shdr), sections[i])) {
      error = "a section header past the end";
      return places;
    }
  auto section_name = [&](const Elf64_Shdr& s) {
    const Elf64_Shdr& names = sections.at(eh.e_shstrndx);
    return std::string(file.c_str() + names.sh_offset + s.sh_name);
  };
  // The defined data symbols, by address.
  std::map<uint64_t, std::pair<uint64_t, std::string>> symbols;  // address -> size, name
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_type != SHT_SYMTAB) continue;
    const Elf64_Shdr& strings = sections.at(s.sh_link);
    for (uint64_t at = s.sh_offset; at + sizeof(Elf64_Sym) <= s.sh_offset + s.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      if (!Read(file, at, sym) || sym.st_shndx == SHN_UNDEF || sym.st_name == 0) continue;
      const int type = ELF64_ST_TYPE(sym.st_info);
      if (type != STT_OBJECT && type != STT_NOTYPE) continue;
      auto& known = symbols[sym.st_value];
      if (known.second.empty() || sym.st_size > known.first)  // a sized object over a label
        known = {sym.st_size, file.c_str() + strings.sh_offset + sym.st_name};
    }
  }
  if (symbols.empty()) {
    error = "no symbol table (stripped?)";
    return places;
  }
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_type != SHT_RELA) continue;
    for (uint64_t at = s.sh_offset; at + sizeof(Elf64_Rela) <= s.sh_offset + s.sh_size; at += sizeof(Elf64_Rela)) {
      Elf64_Rela r;
      if (!Read(file, at, r) || ELF64_R_TYPE(r.r_info) != relative) continue;
      std::string section = "?", place;
      for (const Elf64_Shdr& in : sections)
        if (in.sh_addr && r.r_offset >= in.sh_addr && r.r_offset - in.sh_addr < in.sh_size) section = section_name(in);
      // The start-up and exit arrays are the toolchain's, whatever their
      // entries' labels are called.
      if (section != ".init_array" && section != ".fini_array") {
        auto sym = symbols.upper_bound(r.r_offset);
        if (sym != symbols.begin()) {
          --sym;
          const uint64_t size = sym->second.first ? sym->second.first : 1;
          if (r.r_offset - sym->first < size) place = sym->second.second;
        }
      }
      ++places[place.empty() ? section : place];
    }
  }
  return places;
}

TEST(Relocations, OnlyTheToolchains) {
  if (Sanitized()) GTEST_SKIP() << "a sanitizer's own tables of pointers are in the libraries";
#ifndef __OPTIMIZE__
  // clang -O0 keeps the initial value of a local struct with a pointer
  // ("Key{nullptr, 0, \"\", 0}") as relocated data; the tables themselves
  // hold no pointers in any build.
  GTEST_SKIP() << "an unoptimised build keeps local constants with pointers as data";
#endif
  for (const Library& lib : kLibraries) {
    std::ifstream in(lib.path, std::ios::binary);
    ASSERT_TRUE(in) << lib.path;
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::map<std::string, int> places = RelativeRelocations(file, error);
    if (!error.empty()) GTEST_SKIP() << lib.path << ": " << error;
    for (const auto& [place, count] : places) {
      bool allowed = false;
      for (const Allowed& a : kAllowed) allowed |= place == a.place;
      EXPECT_TRUE(allowed) << lib.name << ": " << count << " load-time relocations in " << place
                           << ": a table of pointers? Hold offsets into a text pool (or characters) instead";
    }
  }
}

}  // namespace
