#pragma once
// Runs kotoriba-tool (KOTORIBA_TOOL_PATH) as a user does, through the shell:
// its exit status and what it printed on stdout.

#include <sys/wait.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <string>

namespace kotoriba::testing {

struct ToolRun {
    int status = -1;
    std::string out;
    QJsonObject json() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
};

// Discard sends stderr to /dev/null; Keep leaves it to redirections in the arguments.
enum class ToolStderr { Discard, Keep };

inline ToolRun Tool(const std::string& arguments, ToolStderr stderrMode = ToolStderr::Discard) {
    std::string command = std::string(KOTORIBA_TOOL_PATH) + " " + arguments;
    if (stderrMode == ToolStderr::Discard) command += " 2>/dev/null";
    ToolRun run;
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
