// A slow link for the tests and benchmarks: runs a program with its standard input and output
// behind pipes that hold back every piece of data for a while in each direction, as a network
// link with that latency does (the data keeps its order; its rate is not limited). With the
// system's SFTP server behind it, sshfs makes a slow SFTP share on this one machine.
//
//   delay_pipe DELAY_US PROGRAM [ARG...]
//
// Ends when both directions are closed, with the program's exit status.
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Copies from `in` to `out`, each piece written `delay` after it was read; closes `out` once
// `in` ends and everything read has gone out.
class DelayedCopy {
  public:
    DelayedCopy(int in, int out, Clock::duration delay) : in_(in), out_(out), delay_(delay) {}

    void Run() {
        std::thread writer([this] { WriteOut(); });
        ReadIn();
        writer.join();
        ::close(out_);
    }

  private:
    struct Piece {
        Clock::time_point due;
        std::string data;
    };

    void ReadIn() {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::read(in_, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) {
                continue;
            }
            std::lock_guard lock(mutex_);
            if (n <= 0) {
                ended_ = true;
                ready_.notify_one();
                return;
            }
            pieces_.push_back({Clock::now() + delay_, std::string(buffer.data(), n)});
            ready_.notify_one();
        }
    }

    void WriteOut() {
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return ended_ || !pieces_.empty(); });
                if (pieces_.empty()) {
                    return;
                }
                piece = std::move(pieces_.front());
                pieces_.pop_front();
            }
            std::this_thread::sleep_until(piece.due);
            const char* data = piece.data.data();
            std::size_t left = piece.data.size();
            while (left > 0) {
                const ssize_t n = ::write(out_, data, left);
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    return; // the reader is gone
                }
                data += n;
                left -= static_cast<std::size_t>(n);
            }
        }
    }

    int in_;
    int out_;
    Clock::duration delay_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Piece> pieces_;
    bool ended_ = false;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: delay_pipe DELAY_US PROGRAM [ARG...]\n");
        return 2;
    }
    const auto delay = std::chrono::microseconds(std::strtol(argv[1], nullptr, 10));
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        std::perror("delay_pipe: pipe");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("delay_pipe: fork");
        return 2;
    }
    if (child == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        ::dup2(fromChild[1], STDOUT_FILENO);
        ::execvp(argv[2], argv + 2);
        std::fprintf(stderr, "delay_pipe: %s: %s\n", argv[2], std::strerror(errno));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    DelayedCopy up(STDIN_FILENO, toChild[1], delay);
    DelayedCopy down(fromChild[0], STDOUT_FILENO, delay);
    std::thread upward([&] { up.Run(); });
    down.Run();
    upward.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
