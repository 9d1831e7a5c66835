// SPDX-License-Identifier: MIT
// A drop of a folder of 300,000 files on the real window, on 2 CPUs, against tarvix-cli's walk of
// the same tree on the same CPUs, side by side: from the drop (the button's release) to the Byte
// field's change, once after the drag has rested on the window for 2 s and once dropped at once;
// and how long the walk that a drag started takes to stop once the drag leaves, until its
// threads have ended. The window gets Qt's own drag events, as the window system's drags bring
// them. Usage: bench_drag [ROUNDS]
#include "ui/inttextbox.h"
#include "ui/tarvix.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace tarvix;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int cpus = 2;
constexpr auto hover = std::chrono::seconds(2);
constexpr auto moveInterval = std::chrono::milliseconds(20); // a hand that rests still trembles
constexpr auto leaveAfter = std::chrono::milliseconds(150); // well inside the walk

double milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps this process, and the programs it starts, on the first cpus CPUs it may use.
bool keepToCpus()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    return taken == cpus && sched_setaffinity(0, sizeof chosen, &chosen) == 0;
}

// 20,000 leaf folders of 15 sparse files each, one of them hidden: 300,000 files.
bool makeTree(const std::string& root)
{
    std::error_code error;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 100; ++b)
            for (int c = 0; c < 10; ++c) {
                const std::string leaf = root + "/d" + std::to_string(a) + "/e" + std::to_string(b)
                    + "/f" + std::to_string(c);
                std::filesystem::create_directories(leaf, error);
                if (error)
                    return false;
                for (int k = 1; k <= 15; ++k) {
                    const std::string name
                        = leaf + (k == 1 ? "/.hidden" : "/file" + std::to_string(k));
                    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                    if (fd < 0 || ::ftruncate(fd, off_t(k) * 100003) != 0)
                        return false;
                    ::close(fd);
                }
            }
    return true;
}

// The milliseconds that `tarvix-cli --measure` takes over root, or a negative number.
double cliWalk(const std::string& root)
{
    const char* const cli = TARVIX_CLI;
    char* const argv[] = {const_cast<char*>(cli), const_cast<char*>("--measure"),
        const_cast<char*>("--no-progress"), const_cast<char*>("--to"), const_cast<char*>("B"),
        const_cast<char*>(root.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto started = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, cli, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    const auto ended = Clock::now();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? milliseconds(ended - started) : -1;
}

// The threads this process runs now.
std::size_t threadCount()
{
    std::size_t threads = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end;
         !error && task != end; task.increment(error))
        ++threads;
    return threads;
}

constexpr Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

void enter(MainForm& form, const QMimeData& data, QPoint at)
{
    QDragEnterEvent entered(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &entered);
    QDragMoveEvent moved(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &moved);
}

// Moves by a pixel to and fro over the window for duration, as the events come meanwhile.
void rest(MainForm& form, const QMimeData& data, QPoint at, Clock::duration duration)
{
    const auto end = Clock::now() + duration;
    for (int i = 0; Clock::now() < end; ++i) {
        QTest::qWait(int(std::chrono::milliseconds(moveInterval).count()));
        QDragMoveEvent moved(at + QPoint(i % 2, 0), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.windowHandle(), &moved);
    }
}

// Drops and returns the milliseconds until the Byte field shows expected, or a negative number.
double dropToTotal(MainForm& form, const QMimeData& data, QPoint at, const QString& expected)
{
    const auto dropped = Clock::now();
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &drop);
    while (form.editByte->text() != expected) {
        if (Clock::now() - dropped > std::chrono::seconds(60))
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return milliseconds(Clock::now() - dropped);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1 || !keepToCpus()) {
        std::fprintf(stderr,
            "bench_drag: usage: bench_drag [ROUNDS], on a machine of at least "
            "2 CPUs\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char* const tmp = std::getenv("TMPDIR");
    std::string pattern
        = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvix-bench-drag-XXXXXX";
    const char* const work = mkdtemp(pattern.data());
    if (work == nullptr)
        return 1;
    const std::string root = std::string(work) + "/tree";
    const auto removeTree = [&] { std::filesystem::remove_all(work); };
    std::fprintf(stderr, "bench_drag: making 300,000 files in %s\n", work);
    if (!makeTree(root)) {
        std::fprintf(stderr, "bench_drag: cannot make the tree in %s\n", work);
        removeTree();
        return 1;
    }

    MainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        removeTree();
        return 1;
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(root))});
    const QPoint at(186, 12);

    // The total, by a drop, and warm caches for every walk after.
    enter(form, data, at);
    QDropEvent first(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.windowHandle(), &first);
    if (!QTest::qWaitFor([&] { return !form.isMeasuring(); }, 60000)) {
        removeTree();
        return 1;
    }
    const QString total = form.editByte->text();

    std::vector<double> cli, atOnce, afterHover, stops;
    for (int round = 0; round < rounds; ++round) {
        cli.push_back(cliWalk(root));

        form.editByte->setText("0");
        enter(form, data, at);
        atOnce.push_back(dropToTotal(form, data, at, total));

        form.editByte->setText("0");
        enter(form, data, at);
        rest(form, data, at, hover);
        afterHover.push_back(dropToTotal(form, data, at, total));

        const std::size_t idle = threadCount();
        enter(form, data, at);
        rest(form, data, at, leaveAfter);
        const std::size_t walking = threadCount();
        QDragLeaveEvent leave;
        const auto left = Clock::now();
        QCoreApplication::sendEvent(form.windowHandle(), &leave);
        while (threadCount() > idle && Clock::now() - left < std::chrono::seconds(10)) { }
        stops.push_back(walking > idle ? milliseconds(Clock::now() - left) : -1);
        QTest::qWait(50);
    }
    removeTree();
    const auto failed = [](const std::vector<double>& times) {
        return std::any_of(times.begin(), times.end(), [](double t) { return t < 0; });
    };
    if (failed(cli) || failed(atOnce) || failed(afterHover) || failed(stops)) {
        std::fprintf(stderr, "bench_drag: a walk failed, or a drag's walk was not seen\n");
        return 1;
    }

    std::printf("300,000 files on %d CPUs, median of %d: tarvix-cli --measure %.0f ms; drop to "
                "Byte field %.0f ms dropped at once, %.0f ms after resting %lld s\n",
        cpus, rounds, median(cli), median(atOnce), median(afterHover),
        static_cast<long long>(hover.count()));
    std::printf("drop after resting / tarvix-cli: %.3f (goal: at most 0.2); dropped at once / "
                "tarvix-cli: %.3f\n",
        median(afterHover) / median(cli), median(atOnce) / median(cli));
    std::printf("a drag's walk stopped %.1f ms after the leave, median (at most %.1f ms; goal: "
                "at most 50 ms)\n",
        median(stops), *std::max_element(stops.begin(), stops.end()));
    return 0;
}
