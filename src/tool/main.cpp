// kotoriba-tool: the engine on the command line, one subcommand per job, JSON
// out. The subcommands live in kotoriba_tool_lib (see tool/commands.h).

#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tool/commands.h"
#include "tool/tool_text.h"

int main(int argc, char** argv) {
    // What the standard library throws (a path it cannot take, memory) ends the
    // command with a message and a failure status, never with an abort.
    try {
        const int status = kotoriba::tool::RunTool(argc, argv);
        // The JSON on stdout is the command's result too: one that could not
        // be written (a full disk behind a redirection) fails the command.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            const int error = errno;
            kotoriba::tool::PrintError(
                kotoriba::tool::ToolText("kotoriba-tool", "結果を標準出力に書き込めません: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(error))));
            return status == 0 ? 1 : status;
        }
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kotoriba-tool: %s\n", error.what());
    } catch (...) {
        kotoriba::tool::PrintError(kotoriba::tool::ToolText("kotoriba-tool", "予期しない失敗です"));
    }
    return 1;
}
