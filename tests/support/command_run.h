#pragma once
// Running a program as a user would, through the shell: its exit status and
// what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kotoriba::testing {

struct CommandRun {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace kotoriba::testing
