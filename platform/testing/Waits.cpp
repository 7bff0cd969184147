/*
 * Checks the condition before the clock, so it is looked at even with a timeout of 0 and again
 * after the last sleep.
 */
#include <platform/testing/Waits.h>

#include <QElapsedTimer>
#include <QThread>

namespace tavex::testing {

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (condition())
            return true;
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(100);
    }
}

} // namespace tavex::testing
