// The engine with one planted fault, chosen by FAULT, so that the tests can
// show what the self-test program reports when the engine is wrong.
#include <cstring>

#define PluralsReadCfg RealPluralsReadCfg
#define PluralsGetForm RealPluralsGetForm
#include "plurals.cpp"
#undef PluralsReadCfg
#undef PluralsGetForm

extern "C" int PluralsReadCfg(Plurals* plurals, const char* cfg) noexcept {
  const int forms = RealPluralsReadCfg(plurals, cfg);
#if FAULT == 2
  if (std::strcmp(cfg, "xyz") == 0) return 2;
#endif
  return forms;
}

extern "C" int PluralsGetForm(const Plurals* plurals, uint32_t n) noexcept {
  const int form = RealPluralsGetForm(plurals, n);
#if FAULT == 1
  const PluralsForm& polish = plurals->form[1];
  if (n == 22 && plurals->count == 2 && polish.start == 2 && polish.finish == 4 &&
      polish.modulo == 10 && plurals->form[0].start == 1 && plurals->form[0].modulo == 0)
    return 0;
#endif
  return form;
}
