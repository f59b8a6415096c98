// What the program benchmarks share: running a command in a directory and
// taking the CPU time it used, measuring our program against a reference
// in alternating runs, and the table of medians, ratios and goals.
//
// CPU time (user and system of the child, from wait4) rather than the time
// on the clock: on a machine that is busy with other work a program waits
// for the processor, which the clock counts and the CPU time does not. The
// two commands of a comparison run in turns on the same files, so that a
// machine busy for a while slows both alike, and their medians are compared.
#pragma once

#include <elf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

// Runs the command (no shell) in `dir`, its output thrown away; the
// milliseconds of CPU time it used, or -1 when it failed. `peak_kb`, when
// given, receives the most memory it held at once.
inline double cpu_ms(const std::vector<std::string>& command, const fs::path& dir, long* peak_kb = nullptr) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  if (peak_kb != nullptr) *peak_kb = usage.ru_maxrss;
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One command of a comparison and what it leaves behind (removed before each run).
struct command {
  std::vector<std::string> argv;
  std::vector<std::string> outputs;
};

// One line of the table: our program against the reference, with the goal
// for the ratio of their medians (0 for none).
struct comparison {
  std::string label;
  command ours, reference;
  double goal = 0;
};

// The medians, and the most memory our program held in any run.

struct result {
  bool ok = false;
  double ours_ms = 0, reference_ms = 0;
  long ours_peak_kb = 0;
  double ratio() const { return reference_ms > 0 ? ours_ms / reference_ms : 0; }
};

inline bool run_one(const command& c, const fs::path& dir, std::vector<double>& times, long* peak_kb = nullptr) {
  for (const std::string& o : c.outputs) fs::remove(dir / o);
  long peak = 0;
  const double ms = cpu_ms(c.argv, dir, &peak);
  if (ms < 0) return false;
  times.push_back(ms);
  if (peak_kb != nullptr) *peak_kb = std::max(*peak_kb, peak);
  return true;
}

// `runs` rounds, each a run of the reference and one of ours, the order
// turned from round to round; one round first that is not counted, so that
// the files are in the cache.
inline result measure(const comparison& c, const fs::path& dir, int runs) {
  result r;
  std::vector<double> ours, reference;
  for (int i = -1; i < runs; ++i) {
    std::vector<double> scratch;
    auto& o = i < 0 ? scratch : ours;
    auto& ref = i < 0 ? scratch : reference;
    const bool ours_first = i % 2 != 0;
    auto run_ours = [&] { return run_one(c.ours, dir, o, &r.ours_peak_kb); };
    if (ours_first && !run_ours()) return r;
    if (!run_one(c.reference, dir, ref)) return r;
    if (!ours_first && !run_ours()) return r;
  }
  r.ok = true;
  r.ours_ms = median(ours);
  r.reference_ms = median(reference);
  return r;
}

// How many rounds: VOQ_BENCH_RUNS, at least 11 (15 without it).
inline int rounds() {
  const char* e = std::getenv("VOQ_BENCH_RUNS");
  const int n = e ? std::atoi(e) : 15;
  return n < 11 ? 11 : n;
}

// 65535 as "65.535".
inline std::string thousands(long n) {
  const std::string digits = std::to_string(n);
  std::string s;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) s += '.';
    s += digits[k];
  }
  return s;
}

// The shared libraries a 64-bit ELF program names (DT_NEEDED); false when
// the file is no such program.
inline bool needed_libraries(const fs::path& program, std::vector<std::string>& needed) {
  std::ifstream in(program, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Elf64_Ehdr header;
  if (bytes.size() < sizeof header) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return false;
  auto read = [&](auto& to, std::uint64_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof to) return false;
    std::memcpy(&to, bytes.data() + offset, sizeof to);
    return true;
  };
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (!read(segments[i], header.e_phoff + i * sizeof(Elf64_Phdr))) return false;
  // Addresses in the dynamic section are where the file is loaded, not offsets in it.
  auto offset_of = [&](std::uint64_t address) -> std::uint64_t {
    for (const Elf64_Phdr& s : segments)
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
        return address - s.p_vaddr + s.p_offset;
    return bytes.size();
  };
  for (const Elf64_Phdr& s : segments) {
    if (s.p_type != PT_DYNAMIC) continue;
    std::vector<std::uint64_t> names;
    std::uint64_t strings = bytes.size();
    Elf64_Dyn entry;
    for (std::uint64_t at = s.p_offset; read(entry, at) && entry.d_tag != DT_NULL; at += sizeof entry) {
      if (entry.d_tag == DT_NEEDED) names.push_back(entry.d_un.d_val);
      if (entry.d_tag == DT_STRTAB) strings = offset_of(entry.d_un.d_ptr);
    }
    for (const std::uint64_t name : names)
      if (strings + name < bytes.size()) needed.emplace_back(bytes.c_str() + strings + name);
  }
  return true;
}

// How the program carries the C++ run-time, as a line of the table's head:
// the start-up rows measure loading it when it is shared.
inline std::string cxx_runtime_link(const fs::path& program) {
  std::vector<std::string> needed;
  if (!needed_libraries(program, needed)) return "C++-Laufzeit: unbekannt (kein ELF-Programm)";
  for (const std::string& library : needed)
    if (library.rfind("libstdc++.so", 0) == 0) return "C++-Laufzeit: geteilt gebunden (" + library + ")";
  return "C++-Laufzeit: statisch gebunden";
}

inline void print_header(const char* title, int runs, const std::string& program) {
  std::printf("%s, %s\nMedian der CPU-Zeit (Benutzer + System) aus %d abwechselnden L\xC3\xA4ufen\n\n", title,
              cxx_runtime_link(program).c_str(), runs);
  // "Sätze" is one character longer in UTF-8 than it looks.
  std::printf("%-10s %-42s %10s %10s %8s %8s\n", "S\xC3\xA4tze", "Vergleich", "unser", "Referenz", "Faktor",
              "Ziel");
}

// One line; false when the comparison failed or missed its goal.
inline bool print_row(long records, const comparison& c, const result& r) {
  if (!r.ok) {
    std::printf("%-9s %-42s FEHLER (%s oder %s)\n", thousands(records).c_str(), c.label.c_str(),
                c.ours.argv[0].c_str(), c.reference.argv[0].c_str());
    return false;
  }
  const bool met = c.goal <= 0 || r.ratio() <= c.goal;
  char goal[32] = "";
  if (c.goal > 0) std::snprintf(goal, sizeof goal, "<= %.2f", c.goal);
  std::printf("%-9s %-42s %7.2f ms %7.2f ms %8.2f %8s  %s\n", thousands(records).c_str(), c.label.c_str(),
              r.ours_ms, r.reference_ms, r.ratio(), goal, c.goal <= 0 ? "" : met ? "erreicht" : "NICHT erreicht");
  return met;
}

// The most memory our program held in any run at any size, against the goal;
// false when it is missed.
inline bool print_memory(long peak_kb, long goal_kb) {
  const bool met = peak_kb < goal_kb;
  std::printf(
      "\nSpeicher h\xC3\xB6"
      "chstens %.1f MB bei jeder Gr\xC3\xB6\xC3\x9F"
      "e (Ziel unter %ld MB)  %s\n",
      static_cast<double>(peak_kb) / 1024.0, goal_kb / 1024, met ? "erreicht" : "NICHT erreicht");
  return met;
}

// A temporary directory for the generated files, removed at the end.
struct work_dir {
  fs::path path;
  explicit work_dir(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "_XXXXXX";
    if (mkdtemp(templ.data()) != nullptr) path = templ;
  }
  ~work_dir() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

}  // namespace bench
