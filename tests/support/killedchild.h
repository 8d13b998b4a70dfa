#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs `work` in a child process that is to be killed in the middle of it (the work raises
// SIGKILL where the program would die): whether the child ended so. No connection may be open
// across the fork: the child opens its own, the test reopens after.
inline ::testing::AssertionResult runKilledChild(const std::function<void()>& work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        _exit(9);   // the work ran to its end without being killed
    }
    if (child < 0)
        return ::testing::AssertionFailure() << "no child process";
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return ::testing::AssertionFailure() << "the child was not waited for";
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child ended with " << status;
}
