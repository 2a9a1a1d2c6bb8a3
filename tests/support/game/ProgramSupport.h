// The game program run as a child process on a data root of the test's own,
// headless, its standard output and error kept in the test's folder.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/harness/Fixture.h"
#include "tests/support/wince/scoped_env.h"

namespace gametest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a data root into the folder it is given.
using RootWriter = std::function<void(const std::string& root)>;

// Starts the game program with `args` on a fresh data root (the small
// fixture's, or the one `write` lays out), its standard output in
// folder/stdout.txt and its standard error in folder/stderr.txt; the
// child's pid, or -1.
inline pid_t startProgram(const std::vector<std::string>& args, const TempFolder& folder,
                          const RootWriter& write = {}) {
  const std::string root = folder.path() + "/data";
  if (write)
    write(root);
  else
    harness::fixture::writeDataRoot(root);
  std::vector<std::string> env{"KM_BACKEND=headless", "KM_DATA_ROOT=" + root,
                               "KM_TEMP_ROOT=" + folder.path() + "/temp"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "KM_BACKEND=", 11) && std::strncmp(*e, "KM_DATA_ROOT=", 13) &&
        std::strncmp(*e, "KM_TEMP_ROOT=", 13))
      env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv{KM_GAME_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argp;
  for (std::string& a : argv) argp.push_back(a.data());
  argp.push_back(nullptr);
  const std::string outPath = folder.path() + "/stdout.txt";
  const std::string errPath = folder.path() + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

inline int exitCodeOf(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the game program to its end; its exit code, its standard error in
// `err`.
inline int runProgram(const std::vector<std::string>& args, const TempFolder& folder,
                      std::string* err, const RootWriter& write = {}) {
  const int code = exitCodeOf(startProgram(args, folder, write));
  *err = readFile(folder.path() + "/stderr.txt");
  return code;
}

}  // namespace gametest
