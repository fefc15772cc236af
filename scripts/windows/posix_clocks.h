// For measuring under Wine only (scripts/windows/pace-under-wine.sh): what the scene run
// (bench/scene_run.cpp), written for Linux, asks of POSIX and MinGW lacks, forced into each
// of its build's files with -include. Under Wine the program is a Linux process, and a path
// under / reaches the host's own, /proc included; so another process's CPU time (the X
// server's) is read there, summed over its threads' schedstat, to the nanosecond.
#ifndef QUILLOP_POSIX_CLOCKS_H
#define QUILLOP_POSIX_CLOCKS_H

#include <dirent.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/types.h>
#include <time.h>

#define _SC_CLK_TCK 2
inline long sysconf(int) {
  return 100;  // the host's clock ticks per second, as Debian's kernel counts them
}

// One other process's CPU clock at a time, which is all the scene run asks for.
inline constexpr clockid_t kQuillopOtherProcessClock = 0x5EED;
inline pid_t quillop_other_process = 0;

inline int clock_getcpuclockid(pid_t pid, clockid_t* clock) {
  quillop_other_process = pid;
  *clock = kQuillopOtherProcessClock;
  return 0;
}

inline int quillop_clock_gettime(clockid_t clock, struct timespec* t) {
  if (clock != kQuillopOtherProcessClock) return clock_gettime(clock, t);
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", int(quillop_other_process));
  DIR* tasks = opendir(path);
  if (!tasks) return -1;
  unsigned long long ns = 0;
  while (const dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    char file[128];
    snprintf(file, sizeof file, "%s/%s/schedstat", path, task->d_name);
    if (FILE* f = fopen(file, "r")) {
      unsigned long long on_cpu = 0;
      if (fscanf(f, "%llu", &on_cpu) == 1) ns += on_cpu;
      fclose(f);
    }
  }
  closedir(tasks);
  t->tv_sec = time_t(ns / 1000000000ULL);
  t->tv_nsec = long(ns % 1000000000ULL);
  return 0;
}
#define clock_gettime quillop_clock_gettime

#endif
