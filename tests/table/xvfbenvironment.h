// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#pragma once

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The real window on a real X server: an Xvfb of our own on a free display and
// the xcb platform, for the whole test program.
namespace moravel::table::testing {

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Xvfb picks a free display itself and tells it through a pipe: test programs
        // started side by side cannot end up on one server (a display checked free and
        // then taken by a neighbour would vanish with the neighbour's server).
        int pipeFds[2] = {-1, -1};
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            // A test program that crashes takes its X server with it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(pipeFds[0]);
            std::freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24",
                   "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string display;
        pollfd readable{pipeFds[0], POLLIN, 0};
        char c = 0;
        while (display.size() < 8 && poll(&readable, 1, 15000) == 1 &&
               read(pipeFds[0], &c, 1) == 1 && c != '\n') {
            display += c;
        }
        close(pipeFds[0]);
        if (pid > 0 && !display.empty()) {
            m_pid = pid;
            setenv("DISPLAY", (":" + display).c_str(), 1);
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_GT(m_pid, 0) << "Xvfb did not start (scripts/deps.sh installs it)";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static char name[] = "moravel_e2e";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }

    void TearDown() override
    {
        m_app.reset();
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

private:
    pid_t m_pid = -1;
    std::unique_ptr<QApplication> m_app;
};

} // namespace moravel::table::testing
