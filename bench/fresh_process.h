// The first call of a fresh process, for the benchmarks that compare a
// first lookup with glibc's: a child forked for the measurement, a copy of
// this process that has not done the lookup yet.
#ifndef PLURALS_BENCH_FRESH_PROCESS_H
#define PLURALS_BENCH_FRESH_PROCESS_H

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

inline double MonotonicSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `prepare` (not timed), then `first` in a forked child, and returns
// the seconds `first` took there (fork and exit not counted). A `first`
// that returns false (the lookup found nothing) ends the benchmark.
template <typename Prepare, typename First>
double InFreshProcess(Prepare prepare, First first) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    prepare();
    const double t0 = MonotonicSeconds();
    const bool ok = first();
    const double seconds = MonotonicSeconds() - t0;
    if (write(fds[1], &seconds, sizeof seconds) != sizeof seconds) _exit(2);
    _exit(ok ? 0 : 1);
  }
  double seconds = 0;
  const bool got = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
  close(fds[0]);
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the first lookup in a fresh process failed\n");
    std::abort();
  }
  return seconds;
}
template <typename First>
double InFreshProcess(First first) {
  return InFreshProcess([] {}, first);
}

#endif  // PLURALS_BENCH_FRESH_PROCESS_H
