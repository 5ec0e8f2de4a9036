// A second program for the one-instance tests: takes the guard for the data
// folder given as its argument, prints the outcome, and when it is the first
// instance keeps running and prints "show" for every request it receives,
// until its standard input closes.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <unistd.h>
#include <cstdio>

#include "app/shell/SingleInstance.hpp"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    velorin::SingleInstance guard(QString::fromLocal8Bit(argv[1]));
    QObject::connect(&guard, &velorin::SingleInstance::showRequested, [] {
        std::puts("show");
        std::fflush(stdout);
    });
    const auto outcome = guard.acquire();
    std::printf("%d\n", static_cast<int>(outcome));
    std::fflush(stdout);
    if (outcome != velorin::SingleInstance::Outcome::first) return 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) app.quit();
    });
    return app.exec();
}
