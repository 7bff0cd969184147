// A reference clock that moves only when a test tells it to, so filters
// that wait for presentation times can be driven step by step: advance by
// 40 ms and the samples due by then are released. Tests:
// tests/test_filter_harness.cpp.
#pragma once

#include <platform/dshow/RefClock.h>

class CManualReferenceClock : public CBaseReferenceClock
{
public:
    explicit CManualReferenceClock(REFERENCE_TIME start = 0);

    // Fires the advises that become due; the time never moves back.
    void SetTime(REFERENCE_TIME t);
    void Advance(REFERENCE_TIME delta);
    REFERENCE_TIME Now();

protected:
    REFERENCE_TIME GetPrivateTime() override;

private:
    std::mutex m_lock;
    REFERENCE_TIME m_now;
};
