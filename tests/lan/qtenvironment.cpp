// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Moravel developers
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Timers and sockets need an application object; gtest_main does not make one.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_lan";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

const auto *const Registered = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
