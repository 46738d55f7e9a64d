/*
 * Runs a UCI engine as a child process over two pipes and times one "go perft". It sets the
 * position and waits for "readyok" before starting either clock, so engine startup is not counted.
 * It then reads lines until "Nodes searched: ", taking the wall-clock time and the child's CPU
 * time, which comes from the difference of two readings of /proc/<pid>/stat. Either way it sends
 * "quit", closes both streams and reaps the child.
 */
#include "stockfish_pipe.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// True for a line ended by '\n' and for a last line without one; false only at end of input with
// nothing read. A '\r' stays in the line.
bool readLine(FILE* in, std::string& line) {
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') return true;
        line += static_cast<char>(c);
    }
    return !line.empty();
}

// User plus system CPU seconds the process has used so far.
double cpuSeconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* f = std::fopen(path.c_str(), "r");
    // 0 when the stat file cannot be opened.
    if (!f) return 0;
    // Zero-filled and read one byte short, so the buffer always ends in a terminator for sscanf.
    char buffer[1024] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    // Fields after the command name (which may hold spaces) start past the last ')'.
    const std::string_view text(buffer, n);
    const auto close = text.rfind(')');
    if (close == std::string_view::npos) return 0;
    unsigned long utime = 0, stime = 0;
    // state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime
    if (std::sscanf(buffer + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                    &utime, &stime) != 2)
        return 0;
    // Ticks become seconds, e.g. 250 ticks at 100 ticks per second give 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

std::optional<StockfishPerft> runStockfishPerft(const std::string& binary, const std::string& fen,
                                                int depth, std::string* error) {
    // Checked before forking, so a missing binary gives a readable message instead of a child that
    // exits with 127.
    if (access(binary.c_str(), X_OK) != 0) {
        *error = binary + " is not installed";
        return std::nullopt;
    }
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
        *error = "pipe failed";
        return std::nullopt;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        *error = "fork failed";
        return std::nullopt;
    }
    // The child puts its pipe ends on stdin and stdout and closes the parent's ends; _exit runs
    // only if execl fails, and it skips the parent's exit handlers and stdio flushing.
    if (pid == 0) {
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[1]);
        close(fromChild[0]);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes the child's ends so that readLine sees end of input once the child exits.
    close(toChild[0]);
    close(fromChild[1]);
    FILE* out = fdopen(toChild[1], "w");
    FILE* in = fdopen(fromChild[0], "r");

    // One thread; "isready" makes the engine answer "readyok" only after it has handled the
    // earlier commands.
    std::fprintf(out, "setoption name Threads value 1\nposition fen %s\nisready\n", fen.c_str());
    std::fflush(out);
    std::string line;
    // Also ends at end of input, for example when the exec failed.
    while (readLine(in, line) && line != "readyok") {
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds(pid);
    std::fprintf(out, "go perft %d\n", depth);
    std::fflush(out);
    std::optional<StockfishPerft> result;
    constexpr std::string_view marker = "Nodes searched: ";
    while (readLine(in, line)) {
        // rfind at position 0 is a prefix test; the digits after the marker are the node count.
        if (line.rfind(marker, 0) == 0) {
            result = StockfishPerft{
                std::strtoull(line.c_str() + marker.size(), nullptr, 10),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                cpuSeconds(pid) - cpuStart};
            break;
        }
    }
    std::fputs("quit\n", out);
    std::fclose(out);
    std::fclose(in);
    int status = 0;
    // Reaps the child after "quit", so no zombie process is left behind.
    waitpid(pid, &status, 0);
    if (!result) *error = "no perft answer from " + binary;
    return result;
}
